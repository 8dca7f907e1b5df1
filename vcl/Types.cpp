#include "vcl/Types.h"

#include "vcl/Win.h"

namespace {

// UTF-8, so that what() loses nothing of a message that is not plain ASCII.
std::string Narrow(const UnicodeString& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

}  // namespace

Exception::Exception(UnicodeString message) : FMessage(std::move(message)), FNarrow(Narrow(FMessage)) {}

std::uint32_t ColorToRGB(TColor color) {
    // Negative means the top byte is set: a system colour index in the low byte.
    if (color < 0) return GetSysColor(color & 0xFF);
    return static_cast<std::uint32_t>(color);
}
