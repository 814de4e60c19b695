/*
 * Shows one weekly menu record for editing and printing. The date boxes, the navigator and a grid
 * of five days by three meals are all bound to the data module's weeklyMenus dataset, so the
 * window keeps no copy of the menu itself. The constructor builds the widgets, locks them for
 * users who are not administrators, and opens the dataset if nobody has yet. Closing passes
 * through done(), which asks about pending changes, and the destructor then cancels whatever is
 * left. Painting lays a generated picture under the widgets, and printing hands the same dataset
 * to the report template.
 */
#include "weeklymenudialog.h"

#include "app/appcontext.h"
#include "app/pendingchanges.h"
#include "reports/reportpreparer.h"
#include "reports/reportpreview.h"
#include "store/datamodule.h"
#include "weeklymenu.h"
#include "weeklymenureport.h"
#include "widgets/dbdateedit.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/formlayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

namespace zlv {
namespace {

using Nav = DbNavigator::Button;

QLabel* heading(const QString& text) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    // Filled, so that the dialog's picture does not show through behind the text.
    label->setAutoFillBackground(true);
    return label;
}

// A plate with a fork and a spoon, in the pale colours of the picture.
void drawPlate(QPainter& p, const QPointF& centre, qreal radius) {
    p.setPen(QPen(QColor(214, 184, 140), 2));
    p.setBrush(QColor(255, 250, 240, 200));
    p.drawEllipse(centre, radius, radius);
    p.drawEllipse(centre, radius * 0.7, radius * 0.7);
    p.setPen(QPen(QColor(200, 170, 120), 3, Qt::SolidLine, Qt::RoundCap));
    // The cutlery stands outside the rim: with radius 14 both handles are 18.2 pixels from the
    // centre, and the left one runs from 11.2 above it to 12.6 below.
    p.drawLine(centre + QPointF(-radius * 1.3, -radius * 0.8),
               centre + QPointF(-radius * 1.3, radius * 0.9));
    p.drawLine(centre + QPointF(radius * 1.3, -radius * 0.4),
               centre + QPointF(radius * 1.3, radius * 0.9));
    p.setBrush(QColor(200, 170, 120));
    p.drawEllipse(centre + QPointF(radius * 1.3, -radius * 0.6), radius * 0.15, radius * 0.25);
}

} // namespace

QPixmap weeklyMenuBackground(const QSize& size) {
    QPixmap picture(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(255, 248, 225));
    sky.setColorAt(1, QColor(236, 246, 226));
    // A new pixmap has undefined content, so the gradient must cover all of it before the
    // translucent cloth and plates are blended on top.
    p.fillRect(picture.rect(), sky);
    // a chequered tablecloth along the bottom edge
    const int square = 16;
    // Three rows of squares, 48 pixels in all, the same height as the spacing the constructor
    // leaves below the grid.
    const int clothTop = size.height() - 3 * square;
    // Colours alternate because a step of one square in x or y raises the quotient by one, even
    // where clothTop is no multiple of 16. At height 500 the cloth starts at 452: x = 0 gives 452
    // / 16 = 28, painted, and x = 16 gives 29, left bare.
    for (int y = clothTop; y < size.height(); y += square)
        for (int x = 0; x < size.width(); x += square)
            if (((x + y) / square) % 2 == 0)
                p.fillRect(x, y, square, square, QColor(240, 190, 180, 140));
    // Centres at 15, 38, 61 and 84 percent of the width.
    for (int i = 0; i < 4; ++i)
        drawPlate(p, QPointF(size.width() * (0.15 + 0.23 * i), size.height() * 0.92), 14);
    return picture;
}

WeeklyMenuDialog::WeeklyMenuDialog(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_ownerScope(AffairsRules::of(context.dm), this) {
    setWindowTitle(QStringLiteral("每周菜谱"));
    Dataset* menus = context.dm.affairs.weeklyMenus;

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_printButton = new QPushButton(QStringLiteral("打印"));
    m_exitButton = new QPushButton(QStringLiteral("退出"));
    for (QPushButton* b : {m_printButton, m_exitButton}) {
        b->setAccessibleName(b->text());
        // Push buttons in a QDialog are auto-default, so without this Enter in a date box could
        // press one of them.
        b->setAutoDefault(false);
        top->addWidget(b);
    }
    top->addStretch();
    connect(m_printButton, &QPushButton::clicked, this, &WeeklyMenuDialog::printMenu);
    // reject() ends in the virtual done(), so this button asks the same question about pending
    // changes as Esc does.
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(top);

    auto* dates = new QHBoxLayout;
    m_startBox = new DbDateEdit(menus, QStringLiteral("setday"));
    m_endBox = new DbDateEdit(menus, QStringLiteral("endday"));
    for (DbDateEdit* box : {m_startBox, m_endBox})
        box->setMinimumWidth(120);
    dates->addWidget(captionFor(QStringLiteral("开始日期"), m_startBox));
    dates->addWidget(m_startBox);
    dates->addSpacing(16);
    dates->addWidget(captionFor(QStringLiteral("结束日期"), m_endBox));
    dates->addWidget(m_endBox);
    dates->addStretch();
    m_navigator = new DbNavigator(menus, context.services.messages);
    for (Nav hidden : {Nav::First, Nav::Last, Nav::Edit, Nav::Refresh})
        m_navigator->button(hidden)->hide();
    dates->addWidget(m_navigator);
    layout->addLayout(dates);
    // buildGrid() also fills m_dishBoxes, which the lock for other users below walks through, so
    // it has to run before that.
    layout->addWidget(buildGrid(), 1);
    layout->addSpacing(48); // the tablecloth of the picture
    // The window takes the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // With the navigator disabled as well, such a user stays on the row that is current when the
    // window opens.
    if (!context.session.isAdmin) {
        m_printButton->setEnabled(false);
        m_navigator->setEnabled(false);
        // nothing typed could be stored, so nothing can be typed
        for (DbDateEdit* box : {m_startBox, m_endBox})
            box->setEnabled(false); // read-only date boxes still take Delete
        for (DbMemo* box : std::as_const(m_dishBoxes))
            box->setReadOnly(true);
    }
    // a failed open shows an empty menu
    if (!menus->isActive())
        std::ignore = menus->open();
    centreOnScreen(*this);
}

// The dataset belongs to the data module and outlives the window, so an edit left in it would
// still be pending after the window has gone.
WeeklyMenuDialog::~WeeklyMenuDialog() {
    // a change the user neither stored nor cancelled goes with the window
    m_context.dm.affairs.weeklyMenus->cancel();
}

// Row 0 and column 0 hold the headings, so a dish box sits at day + 1, meal + 1. For day 2 and
// meal 1 the field is "l3" (Wednesday's lunch), the cell is row 3, column 2, and the box becomes
// entry 2 * 3 + 1 = 7 of m_dishBoxes.
QWidget* WeeklyMenuDialog::buildGrid() {
    auto* grid = new QWidget;
    auto* cells = new QGridLayout(grid);
    cells->setSpacing(2);
    cells->addWidget(heading(menuCornerCaption()), 0, 0);
    // Must keep the order of MenuMeal: the loop index picks the heading here and is cast to the
    // enum for the field below.
    const QStringList meals{QStringLiteral("点心"), QStringLiteral("中餐"), QStringLiteral("晚餐")};
    for (int meal = 0; meal < 3; ++meal)
        cells->addWidget(heading(meals[meal]), 0, meal + 1);
    for (int day = 0; day < 5; ++day) {
        cells->addWidget(heading(menuDayNames()[day]), day + 1, 0);
        for (int meal = 0; meal < 3; ++meal) {
            auto* box = new DbMemo(m_context.dm.affairs.weeklyMenus,
                                   menuDishField(MenuMeal(meal), day + 1));
            // The box has no caption of its own, so day and meal together name it, such as
            // "星期三中餐".
            box->setAccessibleName(menuDayNames()[day] + meals[meal]);
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            box->setFixedSize(190, 64);
            cells->addWidget(box, day + 1, meal + 1);
            m_dishBoxes << box;
        }
    }
    return grid;
}

void WeeklyMenuDialog::paintEvent(QPaintEvent* event) {
    // The picture is kept between paints and made anew only when the size differs; the first paint
    // always makes it, since a null pixmap has size 0 by 0.
    if (m_background.size() != size())
        m_background = weeklyMenuBackground(size());
    QPainter p(this);
    p.drawPixmap(0, 0, m_background);
    QDialog::paintEvent(event);
}

void WeeklyMenuDialog::printMenu() {
    // Checked again besides the disabled button, because this method is public.
    if (!m_context.session.isAdmin)
        return;
    const Dataset* menus = m_context.dm.affairs.weeklyMenus;
    // without a period there are no dates either
    if (!menuHasBothDates(*menus)) {
        m_context.services.messages.warning(this, affairsmsg::menuDatesRequired(),
                                            QStringLiteral("提示信息"));
        return;
    }
    // The template's data band is set to DataRows::Current, so the menu printed is the one the
    // window is showing, not the whole dataset.
    showReportPreview(
        m_context.services, this,
        prepareReport(weeklyMenuReport(), menus, m_context.services.time.now().date()));
}

// When the answer is no, QDialog::done() is not called, and the dialog stays open with the input
// in place.
void WeeklyMenuDialog::done(int result) {
    if (mayCloseWithPendingChanges({m_context.dm.affairs.weeklyMenus}, m_context.services.messages,
                                   this))
        QDialog::done(result);
}

} // namespace zlv
