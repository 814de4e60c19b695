#pragma once

#include "categorylists.h"
#include "listeditordialog.h"

class QAbstractItemView;

namespace zlv {

struct AppContext;

// The editors of the class, class duty, staff duty and nation lists: one window that its
// setup turns into each of them.
class CategoryListEditor final : public ListEditorDialog {
    Q_OBJECT
public:
    CategoryListEditor(AppContext& context, const CategoryListSetup& setup,
                       QWidget* parent = nullptr);

    // The classes' grid or the plain list of the other editors.
    QAbstractItemView* listView() const { return m_view; }

    void reject() override;

protected:
    void addEntry() override;
    void deleteEntry() override;

private:
    QAbstractItemView* createListView();
    void sortList();
    void clearInputs();

    AppContext& m_context;
    const CategoryListSetup& m_setup;
    Dataset& m_dataset;
    QAbstractItemView* m_view;
};

// Opens the editor of a list modally, as the main window and the ellipsis buttons of the
// student and staff windows do.
int execCategoryListEditor(AppContext& context, CategoryList list, QWidget* owner);

} // namespace zlv
