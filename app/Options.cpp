/*
 * Turns the argument list into one ParsedOptions in a single pass from left to right, then checks
 * the options against each other. An option that takes a value fetches it through one shared
 * lambda, which may move the loop on by an argument, and stores it after its check. The first bad
 * argument sets the error and returns at once with the options only partly filled, so a caller has
 * to look at the error before using them. Rules that involve several options wait until the loop
 * is over, which makes their order on the command line irrelevant.
 */
#include "app/Options.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace cellbreak {

namespace {

// The whole text as a number, or nothing (no sign tricks, no trailing characters).
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that does not fit, so a pointer short of the end
    // means trailing text: "12x" reads 12 and is still refused. A number too large for T comes
    // back as an error instead of wrapping. A leading space or '+' is refused as well, while '-'
    // is read for signed and floating types, which is why callers test the lower bound themselves.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::string Usage() {
    // The ranges and defaults quoted here are plain text. A change to a check in ParseOptions or
    // to a default in Options has to be repeated here by hand.
    return "usage: cellbreak [options]\n"
           "       cellbreak scenario FILE.json [--trace OUT.jsonl] [--max-seconds T] [--verbose]\n"
           "       cellbreak validate-levels\n"
           "       cellbreak schema\n"
           "       cellbreak autoplay (--level N | --all) [--seed S] [--runs K] [--trace OUT.jsonl]\n"
           "                          [--report OUT.json] [--max-seconds T]\n"
           "       cellbreak map --level N --out FILE.png [--trace AUTOPLAY.jsonl]\n"
           "\n"
           "commands:\n"
           "  scenario FILE     play a scripted session headless; exit 0 when every step ran\n"
           "  validate-levels   check that every level file loads and can be played\n"
           "  autoplay          the bot plays levels through player input and reports each run;\n"
           "                    exit 0 when every level asked for was won at least once\n"
           "  map               draw a level from above (walls, doors, routes, posts, cameras, the\n"
           "                    police car's road, the start) with the bot's route from a trace\n"
           "  schema            write the JSON Schema of level files to standard output\n"
           "\n"
           "options:\n"
           "  --help          show this help and exit\n"
           "  --headless      run without a window, on the virtual clock\n"
           "  --frames N      run N frames, then exit\n"
           "  --seed S        seed of the run's random generator (default 1)\n"
           "  --trace OUT     scenario, autoplay: write the trace as JSON lines to OUT; map: read it\n"
           "  --all           autoplay: every level\n"
           "  --runs K        autoplay: runs per level, seeds S to S+K-1 (default 1)\n"
           "  --report FILE   autoplay: write the report as JSON\n"
           "  --max-seconds T autoplay: end a run after T game seconds (default: the level's time);\n"
           "                  scenario: simulated seconds the run may take (default 14400)\n"
           "  --out FILE      map: the PNG to write\n"
           "  --verbose       print the log while running\n"

           "\n"
           "desktop options:\n"
           "  --width W, --height H     window size in pixels (default 1280 x 720)\n"
           "  --fullscreen              fill the screen\n"
           "  --input desktop|mobile    keyboard and mouse, or the pointer as a finger\n"
           "  --level N                 start level N (1 to 15) directly\n"
           "  --quality Q               graphics quality 0 (no shadows, fog or surface detail) to 5\n"
           "                            (filtered 2048 shadows); default: the device's level\n"
           "  --scene NAME              start this scene (MainMenu, 01, DesktopShowcase, "
           "DesktopShowcaseAds)\n"
           "  --screenshot FILE         save the window as PNG after --frames N frames and exit\n"
           "  --press PATH@N            press the UI button at that object path on frame N (repeatable;\n"
           "                            ad:close presses the ad overlay's close button)\n"
           "  --call 'NAME [ARGS]@N'    run a registered command with JSON arguments on frame N\n"
           "                            (repeatable), e.g. --call 'Enemy.alert [\"Guard 2\"]@60'\n"
           "  --hold KEY@FROM-TO        hold a key from frame FROM to frame TO (repeatable)\n"
           "  --frame-parts             with --frames: print where the frames' time went, part by part\n"
           "  --networks FILE           ad network profiles (default content/config/networks.json)\n"
           "  --remote-config FILE|URL  remote values (default content/config/remote_config.json)\n"
           "  --probe-url URL           probe this address for real instead of simulating the network\n";
}

// Giving a single-valued option twice keeps the last value, so "--seed 1 --seed 2" runs with 2,
// while --press, --call and --hold add an entry each time.
ParsedOptions ParseOptions(int argc, const char* const* argv) {
    ParsedOptions out;
    Options& o = out.options;
    // Options only a window can honour, as given; refused with --headless rather than ignored.
    std::string windowOption;
    for (int i = 1; i < argc; ++i) {
        // A null entry becomes empty text, because a string_view must not be built from a null
        // pointer. Empty text matches no option and ends as an unknown one.
        std::string_view arg = argv[i] ? argv[i] : "";
        std::optional<std::string_view> inlineValue;
        // Only the first '=' splits, so "--report=a=b.json" gives the name "--report" and the
        // value "a=b.json". Words without the two leading dashes stay whole.
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        // The value of an option that takes one: after '=' or the next argument.
        const auto value = [&]() -> std::optional<std::string_view> {
            // An inline value counts even when it is empty: "--trace=" yields empty text, which
            // the file-name check then refuses, and the next argument is left alone.
            if (inlineValue) return inlineValue;
            // Moves the loop's own index, so the argument taken here is not read again as an
            // option. A branch must therefore call this once and keep the result. The next
            // argument is taken whatever it looks like, which lets "--frames -5" reach the range
            // check and get that option's own message.
            if (i + 1 < argc && argv[i + 1]) return std::string_view(argv[++i]);
            return std::nullopt;
        };
        // Flags insist on having no inline value, so "--help=1" falls through to the
        // unknown-option error at the end of the chain.
        if ((arg == "--help" || arg == "-h") && !inlineValue) {
            o.help = true;
        } else if (arg == "--headless" && !inlineValue) {
            o.headless = true;
        } else if (arg == "--frames") {
            const auto text = value();
            const auto n = text ? ParseNumber<long long>(*text) : std::nullopt;
            // Negative counts are refused because -1 in Options means that no count was given,
            // which the screenshot default after the loop relies on.
            if (!n || *n < 0) {
                out.error = "--frames needs a whole number of frames (0 or more)";
                return out;
            }
            o.frames = *n;
        } else if (arg == "--seed") {
            const auto text = value();
            // Read as unsigned, so a minus sign already fails in ParseNumber and no range check is
            // needed; the full 64-bit range is accepted.
            const auto n = text ? ParseNumber<std::uint64_t>(*text) : std::nullopt;
            if (!n) {
                out.error = "--seed needs a whole number (0 or more)";
                return out;
            }
            o.seed = *n;
        } else if (arg == "--trace") {
            const auto text = value();
            if (!text || text->empty()) {
                out.error = "--trace needs a file name";
                return out;
            }
            o.tracePath = std::string(*text);
        } else if (arg == "--all" && !inlineValue) {
            o.allLevels = true;
        } else if (arg == "--runs") {
            const auto text = value();
            const auto n = text ? ParseNumber<int>(*text) : std::nullopt;
            if (!n || *n < 1 || *n > 1000) {
                out.error = "--runs needs a number of runs from 1 to 1000";
                return out;
            }
            o.runs = *n;
        } else if (arg == "--max-seconds") {
            const auto text = value();
            const auto n = text ? ParseNumber<double>(*text) : std::nullopt;
            // Written as a negated comparison so that "nan", which from_chars accepts for a
            // double, is refused: it fails every ordinary comparison. "inf" is caught by the upper
            // bound. A typed 0 is refused too, as 0 in Options means that no limit was given.
            if (!n || !(*n >= 1) || *n > 1e6) {
                out.error = "--max-seconds needs a number of seconds from 1 to 1000000";
                return out;
            }
            o.maxSeconds = *n;
        } else if (arg == "--report" || arg == "--out") {
            const auto text = value();
            if (!text || text->empty()) {
                out.error = std::string(arg) + " needs a file name";
                return out;
            }
            (arg == "--report" ? o.reportPath : o.outPath) = std::string(*text);
        } else if (arg == "--width" || arg == "--height") {
            const auto text = value();
            const auto n = text ? ParseNumber<int>(*text) : std::nullopt;
            if (!n || *n < 64 || *n > 16384) {
                out.error = std::string(arg) + " needs a number of pixels from 64 to 16384";
                return out;
            }
            (arg == "--width" ? o.width : o.height) = *n;
            // Keeps the name for the check against --headless after the loop. With several window
            // options the last one is named, so "--fullscreen --width 800 --headless" complains
            // about --width.
            windowOption = std::string(arg);
        } else if (arg == "--fullscreen" && !inlineValue) {
            o.fullscreen = true;
            windowOption = "--fullscreen";
        } else if (arg == "--input") {
            const auto text = value();
            if (!text || (*text != "desktop" && *text != "mobile")) {
                out.error = "--input needs desktop or mobile";
                return out;
            }
            o.input = std::string(*text);
            windowOption = "--input";
        } else if (arg == "--level") {
            const auto text = value();
            const auto n = text ? ParseNumber<int>(*text) : std::nullopt;
            // Typing 0 is an error because 0 in Options means that no level was chosen; the
            // autoplay and map checks below depend on that.
            if (!n || *n < 1 || *n > 15) {
                out.error = "--level needs a level number from 1 to 15";
                return out;
            }
            o.level = *n;
        } else if (arg == "--quality") {
            const auto text = value();
            const auto n = text ? ParseNumber<int>(*text) : std::nullopt;
            // The range leaves out -1, the stored value for keeping the device's own level.
            if (!n || *n < 0 || *n > 5) {
                out.error = "--quality needs a graphics quality level from 0 to 5";
                return out;
            }
            o.quality = *n;
        } else if (arg == "--call") {
            const auto text = value();
            // The last '@' separates the frame, so the JSON arguments may contain '@' themselves.
            const auto at = text ? text->rfind('@') : std::string_view::npos;
            const auto frame =
                at != std::string_view::npos ? ParseNumber<long long>(text->substr(at + 1)) : std::nullopt;
            // Without a value or an '@' there is no frame, and the test stops at its first part
            // before anything else is looked at. A position of 0 means that the name in front of
            // the '@' is empty.
            if (!frame || at == 0 || *frame < 0) {
                out.error =
                    "--call needs NAME [ARGS]@FRAME (a command, its JSON arguments and a frame number)";
                return out;
            }
            const std::string_view call = text->substr(0, at);
            // The first space ends the name and the rest is the argument text, further spaces
            // included: 'Enemy.alert ["Guard 2"]@60' gives the name Enemy.alert, the arguments
            // ["Guard 2"] and frame 60. Without a space, substr up to npos takes the whole text as
            // the name.
            const auto space = call.find(' ');
            o.calls.push_back({std::string(call.substr(0, space)),
                               space == std::string_view::npos ? "" : std::string(call.substr(space + 1)),
                               *frame});
        } else if (arg == "--hold") {
            const auto text = value();
            const auto at = text ? text->rfind('@') : std::string_view::npos;
            // The search for the dash starts at the '@', so a dash inside the key name does no
            // harm. For "W@40-160" the '@' is at 1 and the dash at 4, which gives "40" and "160".
            const auto dash = at != std::string_view::npos ? text->find('-', at) : std::string_view::npos;
            const auto from = dash != std::string_view::npos
                                  ? ParseNumber<long long>(text->substr(at + 1, dash - at - 1))
                                  : std::nullopt;
            const auto to = dash != std::string_view::npos ? ParseNumber<long long>(text->substr(dash + 1))
                                                           : std::nullopt;
            // A start such as "-5" leaves empty text before the first dash and is refused as no
            // number. Equal ends are accepted as a span that starts and ends on the same frame.
            if (!from || !to || at == 0 || *from < 0 || *to < *from) {
                out.error = "--hold needs KEY@FROM-TO (a key name and a span of frames)";
                return out;
            }
            o.holds.push_back({std::string(text->substr(0, at)), *from, *to});
        } else if (arg == "--press") {
            const auto text = value();
            // As with --call, the last '@' counts, so an object path may contain one.
            const auto at = text ? text->rfind('@') : std::string_view::npos;
            const auto frame =
                at != std::string_view::npos ? ParseNumber<long long>(text->substr(at + 1)) : std::nullopt;
            if (!frame || at == 0 || *frame < 0) {
                out.error = "--press needs PATH@FRAME (an object path and a frame number)";
                return out;
            }
            o.presses.push_back({std::string(text->substr(0, at)), *frame});
        } else if (arg == "--screenshot" || arg == "--scene" || arg == "--networks" ||
                   arg == "--remote-config" || arg == "--probe-url") {
            const auto text = value();
            if (!text || text->empty()) {
                out.error =
                    std::string(arg) + (arg == "--probe-url" ? " needs an address" : " needs a file name");
                return out;
            }
            // Every arm names a string member, so the expression yields a reference and the
            // assignment below writes into the options. The last arm takes whatever is left: a new
            // name added to the condition above needs its own arm here, or its value lands in
            // probeUrl.
            std::string& target = arg == "--screenshot"      ? o.screenshotPath
                                  : arg == "--scene"         ? o.scene
                                  : arg == "--networks"      ? o.networksPath
                                  : arg == "--remote-config" ? o.remoteConfig
                                                             : o.probeUrl;
            target = std::string(*text);
        } else if (arg == "--verbose" && !inlineValue) {
            o.verbose = true;
        } else if (arg == "--frame-parts" && !inlineValue) {
            o.frameParts = true;
            windowOption = "--frame-parts";
        } else if (!arg.starts_with("-") && o.command.empty() &&
                   (arg == "scenario" || arg == "validate-levels" || arg == "schema" || arg == "autoplay" ||
                    arg == "map")) {
            // Only the first command word is accepted. A second one finds the command already set
            // and is reported as an unknown option. Options may stand before or after it.
            o.command = std::string(arg);
            if (arg == "scenario") {
                if (i + 1 >= argc || !argv[i + 1]) {
                    out.error = "scenario needs a file";
                    return out;
                }
                // The file is taken by position, directly after the word "scenario", and skipped
                // by the loop; options for the scenario have to come before the command or after
                // the file.
                o.scenarioFile = argv[++i];
            }
        } else {
            // Reports the argument as typed, with any "=value" part that was cut from arg. No
            // branch has fetched a value on this path, so the index still points at it.
            out.error = "unknown option: " + std::string(argv[i] ? argv[i] : "");
            return out;
        }
    }
    if (o.command == "autoplay" && o.level == 0 && !o.allLevels) {
        out.error = "autoplay needs --level N or --all";
        return out;
    }
    if (o.command == "map" && (o.level == 0 || o.outPath.empty())) {
        out.error = "map needs --level N and --out FILE.png";
        return out;
    }
    // Set here and not in its branch, because that branch also serves options that are allowed
    // without a window. It replaces any window option noted earlier in the message.
    if (!o.screenshotPath.empty()) windowOption = "--screenshot";
    if (o.headless && !windowOption.empty()) {
        out.error = windowOption + " needs the window; --headless runs without one";
        return out;
    }
    // Runs after the loop so that a --frames given later on the line still counts. An explicit 0
    // is kept; only the unset -1 becomes 60.
    if (!o.screenshotPath.empty() && o.frames < 0) o.frames = 60;
    return out;
}

}  // namespace cellbreak
