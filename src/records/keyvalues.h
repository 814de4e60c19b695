#pragma once

#include "store/typedtext.h"

#include <QString>

namespace zlv {

// One of a record window's three key boxes: its value before editing, taken on the first mouse
// press in the box, and its current value, renewed on every change of the box's text.
struct KeyValue {
    QString before;
    QString current;

    bool hasBefore() const { return !before.isEmpty(); }
    void pressed(const QString& boxText) {
        if (before.isEmpty())
            before = trimmedKey(boxText);
    }
    void changed(const QString& boxText) { current = trimmedKey(boxText); }
};

// The three key boxes of a student or staff record.
enum class RecordKey { Number, CardId, Card };

// The before and current values of a record's number, card ID number and card number.
struct RecordKeys {
    KeyValue number;
    KeyValue cardId;
    KeyValue card;

    KeyValue& operator[](RecordKey key) {
        return key == RecordKey::Number ? number : key == RecordKey::CardId ? cardId : card;
    }
};

} // namespace zlv
