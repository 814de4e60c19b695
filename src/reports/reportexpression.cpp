/*
 * Parses and evaluates the arithmetic of report cells. The constructor splits the text into tokens
 * once and walks them without field values to check the syntax; `evaluate()` walks the same tokens
 * again with the caller's lookup. Both use `Evaluation`, whose null `value` marks the syntax
 * check, so grammar and calculation cannot drift apart.
 */
#include "reportexpression.h"

namespace zlv {

namespace {

bool isOperator(QChar c) {
    return c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'(' || c == u')';
}

// Splits into operators, numbers and field names; a name may be written in brackets.
std::optional<QStringList> tokenize(const QString& text) {
    QStringList tokens;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (isOperator(c)) {
            tokens << QString(c);
            ++i;
        } else if (c == u'[') {
            // Brackets let a name contain spaces or operator signs: [a-b] becomes the one token
            // a-b. Without a closing bracket the whole text is refused.
            const qsizetype end = text.indexOf(u']', i);
            if (end < 0)
                return std::nullopt;
            tokens << text.mid(i + 1, end - i - 1).trimmed();
            i = end + 1;
        } else {
            // Runs to the next space, operator or opening bracket, so a1+2.5 gives a1, + and 2.5.
            qsizetype end = i;
            while (end < text.size() && !text.at(end).isSpace() && !isOperator(text.at(end)) &&
                   text.at(end) != u'[')
                ++end;
            tokens << text.mid(i, end - i);
            i = end;
        }
    }
    return tokens;
}

} // namespace

// A recursive-descent walk over the tokens: sum := product {(+|-) product};
// product := factor {(*|/) factor}; factor := number | field | (sum) | -factor.
struct ReportExpression::Evaluation {
    const QStringList& tokens;
    const FieldValue* value; // null: check the syntax only
    qsizetype pos = 0;
    bool failed = false;

    // Past the end this is a null string, which equals no operator, so the loops below stop there.
    QString peek() const { return pos < tokens.size() ? tokens.at(pos) : QString(); }

    // Works from left to right: 10-3-2 is (10-3)-2 = 5.
    double sum() {
        double result = product();
        while (!failed && (peek() == u"+" || peek() == u"-")) {
            const bool plus = tokens.at(pos++) == u"+";
            const double rhs = product();
            result = plus ? result + rhs : result - rhs;
        }
        return result;
    }

    double product() {
        double result = factor();
        while (!failed && (peek() == u"*" || peek() == u"/")) {
            const bool times = tokens.at(pos++) == u"*";
            const double rhs = factor();
            // During the syntax check fields count as 0, so a zero divisor proves nothing and no
            // division is made. Thus 5/0 is valid but fails when evaluated.
            if (!times && rhs == 0 && value)
                failed = true;
            else
                result = times ? result * rhs : (value ? result / rhs : 0);
        }
        return result;
    }

    double factor() {
        if (pos >= tokens.size())
            return fail();
        const QString token = tokens.at(pos++);
        // The minus takes one factor only, so -a*b is (-a)*b.
        if (token == u"-")
            return -factor();
        if (token == u"(") {
            const double result = sum();
            if (peek() != u")")
                return fail();
            ++pos;
            return result;
        }
        // An operator where an operand must stand, as the second sign in a+*b.
        if (token.size() == 1 && isOperator(token.at(0)))
            return fail();
        bool isNumber = false;
        const double number = token.toDouble(&isNumber);
        if (isNumber)
            return number;
        // In the syntax check any other token passes as a field name; whether the field exists
        // shows only in `evaluate()`.
        if (!value)
            return 0;
        const std::optional<double> v = (*value)(token);
        return v ? *v : fail();
    }

    double fail() {
        failed = true;
        return 0;
    }
};

ReportExpression::ReportExpression(const QString& text) {
    const std::optional<QStringList> tokens = tokenize(text);
    if (!tokens || tokens->isEmpty())
        return;
    m_tokens = *tokens;
    Evaluation check{m_tokens, nullptr};
    check.sum();
    // All tokens must be used up: for "a b" the walk stops after the first of two, so the text is
    // not valid.
    m_valid = !check.failed && check.pos == m_tokens.size();
}

std::optional<double> ReportExpression::evaluate(const FieldValue& value) const {
    if (!m_valid)
        return std::nullopt;
    // A fresh walk for each call, so one expression serves many records and a failure does not
    // carry over.
    Evaluation evaluation{m_tokens, &value};
    const double result = evaluation.sum();
    if (evaluation.failed)
        return std::nullopt;
    return result;
}

} // namespace zlv
