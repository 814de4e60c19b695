#pragma once

#include "lists/listeditordialog.h"
#include "phraselist.h"

class QListWidget;

namespace zlv {

struct AppContext;

// The native-place editor and the address editor: one window over a phrase
// list file that differs only in its file and captions. Every change rewrites the whole file
// from the entries on screen.
class PhraseListEditor final : public ListEditorDialog {
    Q_OBJECT
public:
    enum class Kind { NativePlaces, Addresses };

    PhraseListEditor(AppContext& context, Kind kind, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QLineEdit* input() const { return inputs().first(); }
    QStringList entries() const;

protected:
    void addEntry() override;
    void deleteEntry() override;

private:
    bool save();

    AppContext& m_context;
    QString m_fileName;
    PhraseList m_loaded; // keeps the bytes of lines that are not valid GBK
    QListWidget* m_list;
};

// Opens the editor modally, as the ellipsis buttons of the student and staff windows do.
int execPhraseListEditor(AppContext& context, PhraseListEditor::Kind kind, QWidget* owner);

} // namespace zlv
