#pragma once
// Texts between our UTF-8 strings and Qt. For display only: paths never
// travel through QString, which cannot keep bytes that are not UTF-8.

#include <QString>
#include <string>

inline QString ToQString(const std::string& Text) {
  return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
}

inline std::string FromQString(const QString& Text) { return Text.toUtf8().toStdString(); }
