#pragma once

#include <QList>
#include <QString>

namespace zlv {

enum class FieldType { Text, Memo, SmallInt, Integer, AutoInc, Float, Date, Boolean, Blob, Any };

// A column as the program knows it: name, type and, for text, the longest value it takes
// (0: no declared length).
struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int length = 0;

    bool isText() const { return type == FieldType::Text || type == FieldType::Memo; }
    bool isNumeric() const {
        return type == FieldType::SmallInt || type == FieldType::Integer ||
               type == FieldType::AutoInc || type == FieldType::Float;
    }
};

using FieldDefs = QList<FieldDef>;

} // namespace zlv
