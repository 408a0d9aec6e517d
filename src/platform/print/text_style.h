#pragma once
// Print styles of the dot-matrix text reports.

namespace ktrm::print {

// The command sets the layer can drive. The plain Epson set has no 20 cpi:
// a 20-cpi text falls back to condensed pica (17 cpi). The 20-cpi model
// reaches 20 cpi through condensed elite.
enum class PrinterModel { Epson, Epson20Cpi };

// The style of a text on a page. A pitch of 0 stands for the report's
// default pitch; the pitches a printer knows are 5, 10, 12, 17 and 20
// characters per inch.
struct TextStyle {
    bool bold = false;
    bool expanded = false;  // double width
    int pitch = 0;

    bool operator==(const TextStyle &) const = default;
};

inline constexpr TextStyle Plain{};
inline constexpr TextStyle Bold{.bold = true};
inline constexpr TextStyle Expanded{.expanded = true};
inline constexpr TextStyle BoldExpanded{.bold = true, .expanded = true};

inline constexpr TextStyle withPitch(int pitch, bool bold = false)
{
    return TextStyle{.bold = bold, .expanded = false, .pitch = pitch};
}

bool isKnownPitch(int pitch);

}  // namespace ktrm::print
