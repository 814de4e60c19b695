#pragma once

#include "records/recordsearch.h"

namespace zlv {

// The 18 entries of the student search's field list, in their order, with what their value
// lists offer.
const QList<SearchField>& studentSearchFields();

} // namespace zlv
