#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zlv {

class Dataset;

// An entry of a record window's search field list: the column it searches and what the value
// box offers when its list drops down (fixed choices, a phrase list, or a column of a list
// dataset; otherwise the list stays as it is).
struct SearchField {
    QString entry;
    QString column;
    QStringList choices = {};
    QString phraseList = {};
    Dataset* choiceList = nullptr;
    QString choiceColumn = {};
};

QString searchCountText(int count);
QString showAllCountText(int count);

} // namespace zlv
