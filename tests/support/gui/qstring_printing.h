// Lets GoogleTest print QStrings in failure messages; every GUI test that
// compares Qt strings includes this one definition.
#pragma once

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
