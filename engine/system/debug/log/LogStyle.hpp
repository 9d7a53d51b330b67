// LogStyle: how a line of the debugger log looks: prefix, colour, size, font flags, an error sound and
// whether it opens the console.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace pxe::system::debug::log {

struct LogStyle {
    explicit LogStyle(std::string prefix_ = "", std::string color_ = "FFFFFF", std::int32_t size_ = 12,
                      bool bold_ = false, bool italic_ = false, bool underlined_ = false,
                      std::optional<std::string> errorSound_ = std::nullopt, bool openConsole_ = false,
                      std::function<void()> callbackFunction_ = nullptr)
        : prefix(std::move(prefix_)),
          color(std::move(color_)),
          size(size_),
          bold(bold_),
          italic(italic_),
          underlined(underlined_),
          errorSound(std::move(errorSound_)),
          openConsole(openConsole_),
          callbackFunction(std::move(callbackFunction_)) {}

    std::string prefix = "";
    // Six hexadecimal digits, RRGGBB.
    std::string color = "FFFFFF";
    std::int32_t size = 12;
    bool bold = false;
    bool italic = false;
    bool underlined = false;
    // A sound asset id without its ending ("pxe/sounds/beep").
    std::optional<std::string> errorSound;
    bool openConsole = false;
    std::function<void()> callbackFunction;

    static const LogStyle NORMAL;
    static const LogStyle WARNING;
    static const LogStyle ERROR;
    static const LogStyle NOTICE;
    // Its prefix is the markup reference of ">" and a blank, kept escaped.
    static const LogStyle CONSOLE;
};

inline const LogStyle LogStyle::NORMAL{};
inline const LogStyle LogStyle::WARNING{"[WARNING] ", "D9F85C",          12,  false, false,
                                        false,        "pxe/sounds/beep", true};
inline const LogStyle LogStyle::ERROR{"[ERROR] ", "FF8888", 12, false, false, false, "pxe/sounds/beep", true};
inline const LogStyle LogStyle::NOTICE{"[NOTICE] ", "5CF878"};
inline const LogStyle LogStyle::CONSOLE{"&#62; ", "5A96FA"};

}  // namespace pxe::system::debug::log
