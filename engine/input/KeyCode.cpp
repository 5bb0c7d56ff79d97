/*
 * Converts between key codes and their text names, using two tables indexed by the numeric value
 * of KeyCode. KeyName reads one table directly. KeyFromName goes the other way by linear search:
 * it tries a short alias list, then both tables side by side, comparing through SameName. Nothing
 * here changes after initialisation, so the functions share only constant data. The tables and the
 * enum must stay in the same order, because position is the only link between a name and its key.
 */
#include "engine/input/KeyCode.h"

#include <cctype>

namespace engine {

namespace {

// Display names, indexed by the enum value: Alpha0 is 27, so entry 27 is "0". A key inserted in
// the middle of KeyCode needs its entry at the same position here and in kEnumNames, or every
// later key gets its neighbour's name. An entry missing at the end leaves a null pointer, which
// the search in KeyFromName would turn into a string_view.
constexpr const char* kNames[kKeyCount] = {
    "none",      "a",         "b",      "c",          "d",           "e",         "f",          "g",
    "h",         "i",         "j",      "k",          "l",           "m",         "n",          "o",
    "p",         "q",         "r",      "s",          "t",           "u",         "v",          "w",
    "x",         "y",         "z",      "0",          "1",           "2",         "3",          "4",
    "5",         "6",         "7",      "8",          "9",           "space",     "return",     "escape",
    "tab",       "backspace", "delete", "left shift", "right shift", "left ctrl", "right ctrl", "left alt",
    "right alt", "up",        "down",   "left",       "right",       "f1",        "f2",         "f3",
    "f4",        "f5",        "f6",     "f7",         "f8",          "f9",        "f10",        "f11",
    "f12"};

// The enumerator spellings in lower case, in the same order as kNames. They differ from it for
// digits, modifiers and arrows, and are used only for parsing; KeyName never returns them.
constexpr const char* kEnumNames[kKeyCount] = {"none",
                                               "a",
                                               "b",
                                               "c",
                                               "d",
                                               "e",
                                               "f",
                                               "g",
                                               "h",
                                               "i",
                                               "j",
                                               "k",
                                               "l",
                                               "m",
                                               "n",
                                               "o",
                                               "p",
                                               "q",
                                               "r",
                                               "s",
                                               "t",
                                               "u",
                                               "v",
                                               "w",
                                               "x",
                                               "y",
                                               "z",
                                               "alpha0",
                                               "alpha1",
                                               "alpha2",
                                               "alpha3",
                                               "alpha4",
                                               "alpha5",
                                               "alpha6",
                                               "alpha7",
                                               "alpha8",
                                               "alpha9",
                                               "space",
                                               "return",
                                               "escape",
                                               "tab",
                                               "backspace",
                                               "delete",
                                               "leftshift",
                                               "rightshift",
                                               "leftcontrol",
                                               "rightcontrol",
                                               "leftalt",
                                               "rightalt",
                                               "uparrow",
                                               "downarrow",
                                               "leftarrow",
                                               "rightarrow",
                                               "f1",
                                               "f2",
                                               "f3",
                                               "f4",
                                               "f5",
                                               "f6",
                                               "f7",
                                               "f8",
                                               "f9",
                                               "f10",
                                               "f11",
                                               "f12"};

// Case-insensitive equality against a lower-case name, without allocating.
bool SameName(std::string_view text, std::string_view lower) {
    // Equal lengths are required first, so the loop can index both views with one counter, and
    // "f1" cannot match as a prefix of "f12".
    if (text.size() != lower.size()) return false;
    // Only text is folded, so a table or alias entry containing a capital could never match. The
    // cast to unsigned char matters because std::tolower is undefined for negative values, which
    // non-ASCII bytes can have where char is signed.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
    return true;
}

}  // namespace

const char* KeyName(KeyCode key) {
    // The value is range checked because a KeyCode can be cast from any integer: Count (65) or a
    // negative value yields "none" instead of reading outside the table.
    const int i = static_cast<int>(key);
    return i >= 0 && i < kKeyCount ? kNames[i] : "none";
}

std::optional<KeyCode> KeyFromName(std::string_view name) {
    // "none" is a valid result of KeyName but not a key, so it parses to nullopt, just like an
    // unknown name.
    if (name.empty() || SameName(name, "none")) return std::nullopt;
    // Spellings that neither table holds. "left control" is listed because kNames has "left ctrl"
    // and kEnumNames has "leftcontrol", without the space.
    static const std::pair<const char*, KeyCode> kAliases[] = {{"enter", KeyCode::Return},
                                                               {"esc", KeyCode::Escape},
                                                               {"shift", KeyCode::LeftShift},
                                                               {"ctrl", KeyCode::LeftControl},
                                                               {"alt", KeyCode::LeftAlt},
                                                               {"left control", KeyCode::LeftControl},
                                                               {"right control", KeyCode::RightControl}};
    for (const auto& [alias, key] : kAliases)
        if (SameName(name, alias)) return key;
    // Starts at 1 to skip None. "UpArrow", for example, fails against "up" on length, then matches
    // kEnumNames[49], and 49 cast back is KeyCode::UpArrow. Spaces are not trimmed, so " a" finds
    // nothing.
    for (int i = 1; i < kKeyCount; ++i)
        if (SameName(name, kNames[i]) || SameName(name, kEnumNames[i])) return static_cast<KeyCode>(i);
    return std::nullopt;
}

}  // namespace engine
