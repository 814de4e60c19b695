#pragma once

#include "reporttemplate.h"

#include <QFont>

namespace zlv {

// The installed font that stands in for a family a report names: the family itself when it is
// installed, else the first installed CJK font (the Chinese office faces are rarely present).
QString installedFamily(const QString& family);

// The font of a report cell, sized in report units so that it scales with the page.
QFont reportFont(const ReportFont& font);

} // namespace zlv
