/*
 * Carries one field's value between a control and its dataset. Dataset signals become refresh(),
 * except while m_writing is set, and write() screens text, enters edit state and stores the value.
 * When the input was refused or altered, write() emits refresh() itself, so that the control falls
 * back to the dataset's value.
 */
#include "dbfieldlink.h"

#include "inputrefusal.h"
#include "store/typedtext.h"

#include <QWidget>

namespace zlv {

DbFieldLink::DbFieldLink(Dataset* dataset, const QString& field, QObject* parent)
    : QObject(parent)
    , m_dataset(dataset)
    , m_field(field) {
    auto show = [this] {
        if (!m_writing)
            Q_EMIT refresh();
    };
    connect(dataset, &Dataset::reset, this, show);
    connect(dataset, &Dataset::currentChanged, this, show);
    connect(dataset, &Dataset::stateChanged, this, show);
    connect(dataset, &Dataset::valuesChanged, this, show);
    connect(dataset, &Dataset::rowChanged, this, [this, show](int row) {
        if (m_dataset && row == m_dataset->recNo())
            show();
    });
}

int DbFieldLink::maxLength() const {
    // The QPointer turns null once the dataset is destroyed, hence the checks before use.
    if (!m_dataset)
        return 0;
    const FieldDef f = m_dataset->field(m_field);
    return f.type == FieldType::Text ? f.length : 0;
}

QVariant DbFieldLink::value() const {
    return m_dataset ? m_dataset->value(m_field) : QVariant();
}

bool DbFieldLink::startEdit() {
    if (!m_dataset || !m_dataset->isActive())
        return false;
    // Entering edit state can raise stateChanged; unless muted, the control would show the old
    // value over the text not yet stored.
    m_writing = true;
    const bool ok = m_dataset->isEditing() || m_dataset->edit();
    m_writing = false;
    return ok;
}

bool DbFieldLink::write(const QVariant& typed) {
    QVariant value = typed;
    if (typed.typeId() == QMetaType::QString) {
        const QString text = withoutCutCharacter(typed.toString(), maxLength());
        if (const QString problem = unstorableTextProblem(text); !problem.isEmpty()) {
            if (auto* control = qobject_cast<QWidget*>(parent()))
                showInputRefusal(*control, problem);
            Q_EMIT refresh();
            return false;
        }
        value = text;
    }
    if (!startEdit()) {
        Q_EMIT refresh();
        return false;
    }
    m_writing = true;
    const bool ok = m_dataset->setValue(m_field, value);
    m_writing = false;
    if (ok)
        Q_EMIT edited();
    // The value differs from the input when a cut character was left out, and the control must
    // then drop it too.
    if (!ok || value != typed)
        Q_EMIT refresh(); // show the value the dataset kept
    return ok;
}

} // namespace zlv
