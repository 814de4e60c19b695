#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zlv {

// The arithmetic of report cells: numbers, field names, + - * / and parentheses, e.g.
// "studycharge + lifecharge + othercharge + zacharge - backcharge". Parsed once, evaluated per
// record.
class ReportExpression {
public:
    // The field's value as a number: nullopt when it is not a number. An empty field gives 0.
    using FieldValue = std::function<std::optional<double>(const QString& field)>;

    ReportExpression() = default;
    explicit ReportExpression(const QString& text);

    bool isValid() const { return m_valid; }
    // Nullopt when the expression is not valid, a field is not a number or a division by zero.
    std::optional<double> evaluate(const FieldValue& value) const;

private:
    struct Evaluation;

    QStringList m_tokens;
    bool m_valid = false;
};

} // namespace zlv
