#pragma once

#include <QObject>

namespace zlv {

class Dataset;

// The entry a dialog edits in its dataset, and whether anything was written into a new entry
// since it was started: "save and add" stores a filled-in entry but drops an untouched new one.
class DbEntry : public QObject {
    Q_OBJECT
public:
    explicit DbEntry(Dataset& dataset, QObject* parent = nullptr);

    bool typed() const { return m_typed; }

    // Stores the entry (or drops an untouched new one), then starts a new entry. False, with
    // nothing started, when the store is refused.
    [[nodiscard]] bool storeAndStartNew();

private:
    Dataset& m_dataset;
    bool m_typed = false;
};

} // namespace zlv
