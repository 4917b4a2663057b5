// Lets GoogleTest print QStrings (and the bytes of files as text) in
// failure messages; every GUI test that compares Qt strings includes this
// one definition. Lists of them print element by element through these.
#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << '"' << bytes.toStdString() << '"'; }
