#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

namespace zlv {

// What the office asks of the change log; empty criteria ask for nothing.
struct ChangeLogCriteria {
    std::optional<QDate> from; // the first day, when given
    std::optional<QDate> to;   // the last day, when given
    QString account;           // a login name, exactly
    QString table;             // a table's name, exactly
    QString recordKey;         // any part of the record's key
    QString action;            // one action's word, exactly
};

struct ChangeLogQuery {
    QString statement;
    QVariantList values;
};

// The entries that meet the criteria, newest first. Every typed value is bound; the key matches
// anywhere, its wildcards taken literally.
[[nodiscard]] ChangeLogQuery buildChangeLogSearch(const ChangeLogCriteria& criteria);

} // namespace zlv
