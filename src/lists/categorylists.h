#pragma once

#include "store/dataset.h"

#include <QString>
#include <QVariantHash>
#include <optional>

namespace zlv {

class Database;
class DataModule;
struct ListStore;

// The four category lists that the student and staff windows offer as choices.
enum class CategoryList { Classes, ClassDuties, StaffDuties, Nations };

// An input box of an editor and the column it fills.
struct CategoryInput {
    QString label;
    QString column;
    QString gridTitle; // the list's column heading; empty: a plain list without headings
};

// What sets one category editor apart from the others.
struct CategoryListSetup {
    QString windowClass;
    QString caption;
    QString listHeading;
    QString inputHeading;
    QString addButton;
    Dataset* ListStore::*dataset;
    QString table;
    QString rowCondition;        // the rows of the table that belong to the list
    QVariantHash newRowValues;   // set on every new row besides the inputs
    QList<CategoryInput> inputs; // in the order shown
    QList<int> duplicateOrder;   // inputs tested for duplicates, in this order
    bool sortedByFirstColumn;
    QString emptyMessage;
    QString duplicateMessage;
    bool clearsInputsAfterDuplicate;
    bool reloadsBeforeAdding;
    bool clearsInputsAfterAdding;
    QString deleteQuestion;
    bool clearsInputsAfterDeleting;
};

const CategoryListSetup& categoryListSetup(CategoryList list);

// Whether the list already holds an entry equal to the text (the database's text equality);
// nothing, with the engine's message in `error`, when the database cannot tell (locked,
// connection lost).
std::optional<bool> categoryEntryExists(Database& db, const CategoryListSetup& setup,
                                        const CategoryInput& input, const QString& text,
                                        QString* error);

// Appends a row with the inputs' texts as typed and stores it. A row that cannot be stored is
// dropped again, so that the list shows what the database holds.
bool storeCategoryEntry(Dataset& dataset, const CategoryListSetup& setup, const QStringList& texts);

} // namespace zlv
