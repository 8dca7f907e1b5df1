// Value types shared by the whole framework layer:
//   UnicodeString, TColor and the named colours, TRect, TPoint, TMouseButton, TShiftState,
//   TCursor, Exception / EConvertError, and the event closures.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

using UnicodeString = std::wstring;

// ---- Colours -------------------------------------------------------------------------------
// A TColor is 0x00BBGGRR for an RGB colour; with the top byte 0xFF the low byte names a system
// colour (COLOR_xxx) that ColorToRGB resolves through GetSysColor.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clWindowText = clSystemColor | 8;  // COLOR_WINDOWTEXT
constexpr TColor clBtnFace = clSystemColor | 15;    // COLOR_BTNFACE
constexpr TColor clGrayText = clSystemColor | 17;   // COLOR_GRAYTEXT
constexpr TColor clNone = 0x1FFFFFFF;

// Resolves a system colour to its current RGB value; RGB colours pass unchanged.
std::uint32_t ColorToRGB(TColor color);

// ---- Geometry ------------------------------------------------------------------------------
struct TPoint {
    int x = 0;
    int y = 0;
    constexpr TPoint() = default;
    constexpr TPoint(int ax, int ay) : x(ax), y(ay) {}
    constexpr bool operator==(const TPoint& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const TPoint& o) const { return !(*this == o); }
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    constexpr TRect() = default;
    constexpr TRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool operator==(const TRect& o) const {
        return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
    }
    constexpr bool operator!=(const TRect& o) const { return !(*this == o); }
};

// ---- Mouse ---------------------------------------------------------------------------------
enum TMouseButton { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

enum TShiftStateItem {
    ssShift = 0,
    ssAlt = 1,
    ssCtrl = 2,
    ssLeft = 3,
    ssRight = 4,
    ssMiddle = 5,
    ssDouble = 6
};

// A set of the members of an enumeration, one bit per member (member n is bit n), in an unsigned
// integer of the given width: the framework's small sets (shift states, font styles, ...).
template <class Member, class Storage>
class SmallSet {
public:
    constexpr SmallSet() = default;
    constexpr SmallSet(std::initializer_list<Member> members) {
        for (auto m : members) *this << m;
    }
    constexpr bool Contains(Member m) const { return (Bits >> m) & 1u; }
    constexpr SmallSet& operator<<(Member m) {
        Bits = static_cast<Storage>(Bits | (1u << m));
        return *this;
    }
    constexpr SmallSet& operator>>(Member m) {
        Bits = static_cast<Storage>(Bits & ~(1u << m));
        return *this;
    }
    constexpr bool Empty() const { return Bits == 0; }
    constexpr Storage ToInt() const { return Bits; }
    constexpr bool operator==(const SmallSet&) const = default;

private:
    Storage Bits = 0;
};

// ssLeft is bit 3.
using TShiftState = SmallSet<TShiftStateItem, std::uint16_t>;

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crHandPoint = -21;

// ---- Exceptions ----------------------------------------------------------------------------
class Exception : public std::exception {
public:
    explicit Exception(UnicodeString message);
    const UnicodeString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FNarrow.c_str(); }

private:
    UnicodeString FMessage;
    std::string FNarrow;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

class EInvalidGraphicOperation : public Exception {
public:
    using Exception::Exception;
};

// ---- Closures ------------------------------------------------------------------------------
// An event is an object bound to one of its member functions. std::function gives us the two
// things the program relies on: it can be empty, and it can be tested for emptiness.
class TObject;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

// Closure(obj, &Class::Method) binds a member function to its object, as the framework's
// "procedure of object" does.
template <class Obj, class R, class... Args>
std::function<R(Args...)> Closure(Obj* object, R (Obj::*method)(Args...)) {
    return [object, method](Args... args) -> R { return (object->*method)(args...); };
}
