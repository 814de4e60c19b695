/*
 * Follows the dataset's signals to learn whether a new entry was touched, so that
 * storeAndStartNew() knows whether to cancel or post before it appends.
 */
#include "dbentry.h"

#include "store/dataset.h"

namespace zlv {

DbEntry::DbEntry(Dataset& dataset, QObject* parent)
    : QObject(parent)
    , m_dataset(dataset) {
    connect(&dataset, &Dataset::currentChanged, this, [this] { m_typed = false; });
    connect(&dataset, &Dataset::rowChanged, this, [this] {
        // Changes to an existing record do not count.
        if (m_dataset.state() == Dataset::State::Insert)
            m_typed = true;
    });
}

bool DbEntry::storeAndStartNew() {
    if (m_dataset.state() == Dataset::State::Insert && !m_typed)
        m_dataset.cancel();
    else if (m_dataset.isEditing() && !m_dataset.post())
        return false;
    m_typed = false;
    return m_dataset.append();
}

} // namespace zlv
