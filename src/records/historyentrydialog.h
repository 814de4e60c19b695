#pragma once

#include <QDialog>

class QPushButton;
class QWidget;

namespace zlv {

struct AppContext;
class Dataset;
class MessageService;
class DbEntry;

// One entry of a record's history (an award, a status change, a work-history entry) in a small
// dialog: a type chosen or typed, optional fields, and "保存并新添", "保存" and a close button.
class HistoryEntryDialog : public QDialog {
    Q_OBJECT
public:
    enum class Control { Date, Line, Memo };
    struct Field {
        QString caption;
        QString column;
        Control control;
    };
    struct Setup {
        QString caption;
        QString heading;
        QString typeCaption;
        QString typeColumn;
        QStringList types;
        QList<Field> optional;
        QString closeCaption;
        // Student histories: only administrators store, the type box takes the focus, and
        // closing by any means cancels what is pending. Staff histories leave access to the
        // calling window and leave a change pending when closed by the close box.
        bool adminOnly = true;
        bool focusTypeOnShow = true;
        bool closeBoxCancels = true;
    };

    HistoryEntryDialog(AppContext& context, Dataset& dataset, const Setup& setup,
                       QWidget* parent = nullptr);

    QPushButton* saveAndNewButton() const { return m_saveAndNew; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* closeButton() const { return m_close; }

    void saveAndNew();
    void save();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    MessageService& m_messages;
    Dataset& m_dataset;
    DbEntry* m_entry;
    QWidget* m_typeBox = nullptr;
    bool m_focusTypeOnShow;
    bool m_closeBoxCancels;
    bool m_closingByBox = false;
    QPushButton* m_saveAndNew;
    QPushButton* m_save;
    QPushButton* m_close;
};

} // namespace zlv
