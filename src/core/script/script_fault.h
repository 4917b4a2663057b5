// The run-time fault of a script: it unwinds every nested run up to the event
// that started the outermost one, where the fault box shows its text.
#pragma once

#include <exception>
#include <string>

namespace formsmith {

class ScriptFault : public std::exception {
public:
    explicit ScriptFault(std::string text) : m_text(std::move(text)) {}
    const char* what() const noexcept override { return m_text.c_str(); }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

// The fault texts that several commands share.
inline constexpr const char* kInvalidOperationFault = "Invalid floating point operation";
inline constexpr const char* kZeroDivideFault = "Floating point division by zero";
inline constexpr const char* kOverflowFault = "Floating point overflow";
inline constexpr const char* kDivisionByZeroFault = "Division by zero";

}  // namespace formsmith
