#pragma once

#include <QString>

namespace zlv {

// Student numbers, card numbers and card ID numbers are compared and copied without leading and
// trailing blanks and control characters (anything up to the blank); other white space stays.
QString trimmedKey(const QString& text);

// One of the student window's three key boxes: its value before editing, taken on the first
// mouse press in the box, and its current value, renewed on every change of the box's text.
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

// The before and current values of student number, card ID number and card number
// (`old_stuid`/`new_stuid`, `old_per_id`/`new_per_id`, `old_per_card`/`new_per_card`).
struct StudentKeys {
    KeyValue stuid;
    KeyValue perId;
    KeyValue perCard;

    bool anyBefore() const { return stuid.hasBefore() || perId.hasBefore() || perCard.hasBefore(); }
    void clearBefore() {
        stuid.before.clear();
        perId.before.clear();
        perCard.before.clear();
    }
};

} // namespace zlv
