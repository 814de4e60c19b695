#include "inputrefusal.h"

#include "store/typedtext.h"

#include <QLineEdit>
#include <QToolTip>
#include <QValidator>
#include <functional>

namespace zlv {
namespace {

// Why the box may not hold a text; empty when it may.
using TextProblem = std::function<QString(const QString&)>;

// Refusing here undoes the one change that brought the text in.
class RefusingValidator final : public QValidator {
public:
    RefusingValidator(QLineEdit& box, TextProblem problem)
        : QValidator(&box)
        , m_problem(std::move(problem)) {}

    State validate(QString& input, int&) const override {
        return m_problem(input).isEmpty() ? Acceptable : Invalid;
    }

private:
    TextProblem m_problem;
};

void refuseInput(QLineEdit& box, const TextProblem& problem) {
    box.setValidator(new RefusingValidator(box, problem));
    // The box tells of a refusal while the refused text is still in it. Text the program sets
    // leaves the box unmodified, so a stored value that is shown is never answered.
    QObject::connect(&box, &QLineEdit::inputRejected, &box, [&box, problem] {
        if (!box.isModified())
            return;
        if (const QString why = problem(box.text()); !why.isEmpty())
            showInputRefusal(box, why);
    });
}

} // namespace

void refuseUnstorableInput(QLineEdit& box) {
    refuseInput(box, [&box](const QString& text) {
        return unstorableTextProblem(withoutCutCharacter(text, box.maxLength()));
    });
}

void refuseUnsearchableInput(QLineEdit& box) {
    refuseInput(box, searchTextProblem);
}

void showInputRefusal(QWidget& box, const QString& problem) {
    const QRect caret = box.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QToolTip::showText(box.mapToGlobal(caret.bottomLeft()), problem, &box);
}

QString withoutCutCharacter(const QString& text, int limit) {
    if (limit > 0 && text.size() == limit && text.back().isHighSurrogate())
        return text.left(limit - 1);
    return text;
}

} // namespace zlv
