// The image side of the application: where the pictures are, how one is loaded, and the factories
// of the widgets that show them (the background and icons, the push buttons, the radio buttons).
//
// GDI+ must be running (the panel form starts it) before an image is loaded. A picture that
// cannot be loaded is reported in a "LoadImage" message box and leaves its bitmap empty; the
// widgets are made all the same.
#pragma once

#include <string>

#include "vcl/Graphics.h"

namespace kt {
class WdgImage;
class WdgButton;
class WdgRadioButton;
}  // namespace kt

// The program's folder followed by "images\4k\" on a primary screen at least 3840 pixels wide,
// else by "images\1920\". Asked anew at every call.
std::wstring GetImageFolder();
// The same for a given screen width.
std::wstring ImageFolderForWidth(int screenWidth);

// Loads the file into target as a 32-bit bitmap with premultiplied colours and the file's alpha.
// On failure target is empty (0 x 0) and a message box says so.
void LoadImageToBitmap(const std::wstring& path, TBitmap* target);

// A new image widget (AutoSize off) whose Bitmap holds the image folder's file name.
kt::WdgImage* CreateImageWidget(const std::wstring& name);

// A new push button whose state images come from names[0..3] of the image folder: Raised,
// Sunken, Hovered, Disabled. An empty name leaves its state without an image.
kt::WdgButton* CreateButtonWidget(const std::wstring names[]);

// A new radio button of the group whose state images come from names[0..3]: unchecked Raised,
// unchecked Hovered, checked Raised, checked Hovered. Entries after the fourth are not read.
kt::WdgRadioButton* CreateRadioButtonWidget(const std::wstring names[], int group);
