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

// Replaces the dataset's statement by the rows of the table whose column contains the trimmed
// value (bound, matched literally), and opens it. False when the dataset does not open
// (lastError() says why).
bool searchRecords(Dataset& records, const QString& table, const QString& column,
                   const QString& value);
// Restores "select * from <table>" and returns to the remembered row where it still exists.
bool showAllRecords(Dataset& records, const QString& table);

QString searchCountText(int count);
QString showAllCountText(int count);

} // namespace zlv
