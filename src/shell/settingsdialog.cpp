/*
 * Builds the settings window and moves values between its boxes, the settings file and the
 * linkSettings dataset. The constructor creates the boxes, lets the build functions place them on
 * two pages and fills them through showSettings(). Edits then stay in the boxes, except the
 * company name, which companyEdited() also puts into an open edit of the dataset. accept() checks
 * the boxes, posts that edit and writes the settings file; reject() cancels the edit and writes
 * nothing. Radio buttons are tied to stored values by their group ids, so captions, ids and
 * optionValues() must keep the same order.
 */
#include "settingsdialog.h"

#include "app/appcontext.h"
#include "store/database.h"
#include "store/datamodule.h"
#include "store/gbk.h"
#include "widgets/formlayout.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zlv {
namespace {

// The settings-file section holding system, company and dbpath. showSettings() reads and accept()
// writes the same key names, so a change to one needs the other.
const QString user = QStringLiteral("user");
const QString onclose = QStringLiteral("onclose");
const QString caption = QStringLiteral("ZLV 2.0");
// browse() compares this with the text of the path box, so a full path to the same file does not
// count as the default.
const QString defaultDatabase = QStringLiteral("data\\kindergarten.zvd");

// Builds a disabled box for a folder the user can see but not change. Its text is not read back,
// and accept() does not store it.
QLineEdit* fixedBox(QWidget* parent, const QString& text) {
    auto* box = new QLineEdit(text, parent);
    box->setEnabled(false);
    return box;
}

} // namespace

SettingsDialog::SettingsDialog(AppContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_options(new QButtonGroup(this))
    , m_product(new QLineEdit(this))
    , m_company(new QLineEdit(this))
    , m_path(new QLineEdit(this))
    , m_browse(new QPushButton(QStringLiteral("..."), this))
    , m_engines(new QButtonGroup(this))
    , m_host(new QLineEdit(this))
    , m_port(new QSpinBox(this))
    , m_databaseName(new QLineEdit(this))
    , m_user(new QLineEdit(this))
    , m_testConnection(new QPushButton(QStringLiteral("测试连接"), this)) {
    setWindowTitle(QStringLiteral("设置"));
    // companyEdited(), accept() and reject() all work on this dataset, so it is opened here when
    // it is not active yet. If that fails, the reason is shown and the window is still built from
    // the settings file.
    Dataset& linkSettings = *context.dm.terminals.linkSettings;
    if (!linkSettings.isActive() && !linkSettings.open())
        context.services.messages.error(this, linkSettings.lastError());

    // Starts without a parent; addTab() hands it to the tab widget, which then owns it together
    // with the groups inside.
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(buildExitGroup());
    pageLayout->addWidget(buildBasicGroup());
    pageLayout->addWidget(buildParameterGroup());
    auto* pages = new QTabWidget(this);
    pages->addTab(page, QStringLiteral("常规"));
    pages->setAccessibleName(QStringLiteral("常规"));
    pages->addTab(buildDatabasePage(), QStringLiteral("数据库"));

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    ok->setDefault(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(buttons);
    // The window keeps the size its layout asks for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Has to follow the build functions: they put the radio buttons into the groups, and before
    // that button(id) would return null.
    showSettings();
    centreOnScreen(*this);
}

const QStringList& SettingsDialog::optionValues() {
    // The position in this list is the button's id in m_options: 0 stores backup, 1 exit, 2 none.
    // A new value needs its caption at the same place in buildExitGroup().
    static const QStringList values = {QStringLiteral("backup"), QStringLiteral("exit"),
                                       QStringLiteral("none")};
    return values;
}

QString SettingsDialog::fileFilter() {
    return QStringLiteral("ZLV DBFile(*.zvd);;All Files(*.*)");
}

QWidget* SettingsDialog::buildExitGroup() {
    auto* group = new QGroupBox(QStringLiteral("退出设置"));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(
        new QLabel(QStringLiteral("提示:建议选择备份后退出,以备于由于数据库异常,提供\n"
                                  "数据恢复功能,当然这需要占用您硬盘一定的空间."),
                   group));
    const QStringList captions = {QStringLiteral("是的,我要系统自动备份然后退出"),
                                  QStringLiteral("不,系统直接退出,无须备份"),
                                  QStringLiteral("我要ZLV系统每次退出提醒我")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions[i], group);
        m_options->addButton(radio, i);
        layout->addWidget(radio);
    }
    return group;
}

QWidget* SettingsDialog::buildBasicGroup() {
    auto* group = new QGroupBox(QStringLiteral(" 基本信息 "));
    m_product->setParent(group);
    m_company->setParent(group);
    m_product->setReadOnly(true);
    // A read-only box emits no textEdited, so for a user who is not an administrator
    // companyEdited() does not run and the dataset is not put into editing.
    m_company->setReadOnly(!m_context.session.isAdmin);
    // The limit also cuts text set by setText(): of a stored name of 300 characters the box holds
    // the first 255.
    m_company->setMaxLength(255);
    // textEdited fires for typing but not for setText(), so filling the box in showSettings() does
    // not start an edit of the dataset.
    connect(m_company, &QLineEdit::textEdited, this, &SettingsDialog::companyEdited);
    auto* layout = new QGridLayout(group);
    layout->addWidget(captionFor(QStringLiteral("系统名称:  "), m_product), 0, 0);
    layout->addWidget(m_product, 0, 1);
    layout->addWidget(captionFor(QStringLiteral("单位名称: "), m_company), 1, 0);
    layout->addWidget(m_company, 1, 1);
    return group;
}

QWidget* SettingsDialog::buildParameterGroup() {
    auto* group = new QGroupBox(QStringLiteral("系统参数"));
    m_path->setParent(group);
    m_browse->setParent(group);
    // The user can change the path only through browse(), so the box holds no half-typed path.
    m_path->setReadOnly(true);
    m_browse->setAccessibleName(QStringLiteral("选择数据库文件"));
    connect(m_browse, &QPushButton::clicked, this, &SettingsDialog::browse);
    auto* backupBox = fixedBox(group, QStringLiteral("backup\\"));
    auto* pageBox = fixedBox(group, QStringLiteral("html\\"));
    auto* layout = new QGridLayout(group);
    layout->addWidget(captionFor(QStringLiteral("数据库文件路径:       "), m_path), 0, 0);
    layout->addWidget(m_path, 0, 1);
    layout->addWidget(m_browse, 0, 2);
    layout->addWidget(captionFor(QStringLiteral("备份文件路径:    "), backupBox), 1, 0);
    layout->addWidget(backupBox, 1, 1, 1, 2);
    layout->addWidget(captionFor(QStringLiteral("界面文件路径:      "), pageBox), 2, 0);
    layout->addWidget(pageBox, 2, 1, 1, 2);
    return group;
}

QWidget* SettingsDialog::buildDatabasePage() {
    auto* page = new QWidget;
    auto* choice = new QGroupBox(QStringLiteral("数据库"), page);
    auto* choiceLayout = new QVBoxLayout(choice);
    const QStringList captions = {QStringLiteral("本机数据库文件（系统参数中的数据库文件）"),
                                  QStringLiteral("PostgreSQL 数据库服务器（多台电脑同时使用）")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions[i], choice);
        m_engines->addButton(radio, i);
        choiceLayout->addWidget(radio);
    }
    auto* server = new QGroupBox(QStringLiteral("数据库服务器"), page);
    // 65535 is the highest TCP port, and 0 is no port to connect to.
    m_port->setRange(1, 65535);
    m_port->setValue(ServerSettings{}.port);
    auto* serverLayout = new QGridLayout(server);
    const std::pair<QString, QWidget*> rows[] = {{QStringLiteral("服务器地址:"), m_host},
                                                 {QStringLiteral("端口:"), m_port},
                                                 {QStringLiteral("数据库名称:"), m_databaseName},
                                                 {QStringLiteral("用户名:"), m_user}};
    // The four pairs take rows 0 to 3; the note then takes row 4 across both columns and the test
    // button row 5.
    int row = 0;
    for (const auto& [text, box] : rows) {
        box->setParent(server);
        serverLayout->addWidget(captionFor(text, box), row, 0);
        serverLayout->addWidget(box, row++, 1);
    }
    auto* note = new QLabel(QStringLiteral("密码不保存在设置文件中：请在本机用户的 ~/.pgpass "
                                           "密码文件中填写，\n或由服务器的本机认证规则确认用户。"),
                            server);
    serverLayout->addWidget(note, row++, 0, 1, 2);
    m_testConnection->setParent(server);
    serverLayout->addWidget(m_testConnection, row, 1, Qt::AlignRight);
    connect(m_testConnection, &QPushButton::clicked, this, &SettingsDialog::testConnection);
    // Changing the choice toggles two buttons, one off and one on. Asking the group for its
    // checked id, rather than using the signal's arguments, gives the right state whichever signal
    // comes last.
    connect(m_engines, &QButtonGroup::idToggled, server,
            [this, server] { server->setEnabled(m_engines->checkedId() == 1); });

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(choice);
    layout->addWidget(server);
    layout->addStretch();
    return page;
}

// Trimmed here so that a database name of blanks counts as empty in testConnection() and accept(),
// and so that the values tried are the values saved.
ServerSettings SettingsDialog::typedServer() const {
    return {m_host->text().trimmed(), m_port->value(), m_databaseName->text().trimmed(),
            m_user->text().trimmed()};
}

void SettingsDialog::showServerChoice() {
    const std::optional<ServerSettings> server = serverFromSettings(m_context.dm.settings());
    // Without a server in the settings, the boxes get the defaults of ServerSettings while the
    // file button is checked.
    const ServerSettings shown = server.value_or(ServerSettings{});
    m_host->setText(shown.host);
    m_port->setValue(shown.port);
    m_databaseName->setText(shown.name);
    m_user->setText(shown.user);
    // Checking a button emits idToggled, which also enables or disables the server group, so the
    // connection made in buildDatabasePage() must exist by now.
    m_engines->button(server ? 1 : 0)->setChecked(true);
}

void SettingsDialog::testConnection() {
    // Tries what the boxes hold now, saved or not, and writes nothing to the settings file.
    const ServerSettings server = typedServer();
    MessageService& messages = m_context.services.messages;
    if (server.name.isEmpty()) {
        messages.warning(this, QStringLiteral("用户您好：请填写数据库名称。"), caption);
        return;
    }
    // A Database of its own, apart from the one the data module uses; it ends with this method,
    // after lastError() has been read for the message.
    Database probe;
    if (probe.open(DatabaseTarget::onServer(server), QStringLiteral("settings-test")))
        messages.info(this,
                      QStringLiteral("用户您好：连接成功，数据库 %1 可以使用。")
                          .arg(DatabaseTarget::onServer(server).describe()),
                      caption);
    else
        messages.warning(this,
                         QStringLiteral("用户您好：连接失败。\r\r原因：%1").arg(probe.lastError()),
                         caption);
}

// The boxes show the settings file's values; the radio button its close option.
void SettingsDialog::showSettings() {
    const DataModule& dm = m_context.dm;
    const IniFile settings = dm.settings();
    m_dialogFolder = dm.programFolder().file(QStringLiteral("data\\"));
    m_product->setText(settings.readString(user, QStringLiteral("system"), QStringLiteral("ZLV")));
    m_company->setText(
        settings.readString(user, QStringLiteral("company"), QStringLiteral("corvane")));
    m_path->setText(settings.readString(user, QStringLiteral("dbpath"), QStringLiteral("data\\")));
    // browse() goes back to this value when the file choice is cancelled.
    m_pathAtShow = m_path->text();
    const QString option = settings.readString(onclose, QStringLiteral("option"), {});
    const qsizetype index = optionValues().indexOf(option);
    // A missing or unknown word gives index -1 and, like none at index 2, checks button 2; exit
    // gives 1 and checks button 1. One button is thus checked in every case, and accept() has an
    // id to store.
    m_options->button(index == 0 || index == 1 ? int(index) : 2)->setChecked(true);
    showServerChoice();
}

void SettingsDialog::companyEdited(const QString& text) {
    Dataset& basic = *m_context.dm.terminals.linkSettings;
    // The first keystroke opens the edit: append() when the dataset has no record, edit()
    // otherwise. Later keystrokes find it open and only set the value, so a single post() or
    // cancel() settles them together.
    if (!basic.isEditing()) {
        const bool started = basic.isEmpty() ? basic.append() : basic.edit();
        if (!started)
            return;
    }
    basic.setValue(QStringLiteral("customercompany"), text);
}

void SettingsDialog::browse() {
    const DataModule& dm = m_context.dm;
    QString folder;
    if (m_path->text() == defaultDatabase)
        folder = dm.programFolder().file(QStringLiteral("data\\"));
    else if (!m_path->text().isEmpty())
        folder = m_pathAtShow;
    else
        folder = dm.programFolder().path();
    const QString chosen =
        m_context.services.files.openFileName(this, windowTitle(), folder, fileFilter());
    if (chosen.isEmpty()) {
        m_path->setText(m_pathAtShow);
        return;
    }
    // Only the box changes here; dbpath is written by accept(), so cancelling the window leaves
    // the stored path as it was.
    m_path->setText(chosen);
    m_context.services.messages.info(
        this, QStringLiteral("用户您好：更换数据库文件成功，请退出程序重新登录。"), caption);
}

bool SettingsDialog::refuseTextTheFileCannotHold() {
    // the settings file is GBK: anything else would come back as '?'
    for (QLineEdit* box : {m_product, m_company, m_path, m_host, m_databaseName, m_user}) {
        if (fitsGbk(box->text()))
            continue;
        m_context.services.messages.warning(
            this,
            QStringLiteral("用户您好：“%1”中有设置文件无法保存的字符，请改用其他字符。")
                .arg(box->text()),
            caption);
        // Stops at the first such box and moves the focus there, so several bad boxes are reported
        // one attempt at a time.
        box->setFocus();
        return true;
    }
    return false;
}

void SettingsDialog::accept() {
    // Comes before post() and the writes, so refused text reaches neither the dataset's stored
    // record nor the file.
    if (refuseTextTheFileCannotHold())
        return;
    Dataset& basic = *m_context.dm.terminals.linkSettings;
    // When the company name was not touched, no edit is open and there is nothing to post.
    if (basic.isEditing() && !basic.post()) {
        m_context.services.messages.error(this, basic.lastError());
        return;
    }
    if (m_path->text().isEmpty()) {
        m_context.services.messages.warning(
            this, QStringLiteral("用户您好，请选择数据库文件所在路径"), caption);
        return;
    }
    const bool onServer = m_engines->checkedId() == 1;
    if (onServer && typedServer().name.isEmpty()) {
        m_context.services.messages.warning(this, QStringLiteral("用户您好：请填写数据库名称。"),
                                            caption);
        return;
    }
    IniFile settings = m_context.dm.settings();
    // Tested before the first write, so an oversized file gets its own message instead of the
    // general write failure below.
    if (settings.isTooLarge()) {
        m_context.services.messages.error(this, settings.tooLargeMessage());
        return;
    }
    // the file stays the default: a settings file that never named a server gets no section
    const bool serverChoiceChanged = onServer || serverFromSettings(settings).has_value();
    // The chain stops at the first write that fails and skips the rest. With the file chosen,
    // writeServerSettings() gets nullopt if the settings still name a server, and is not called if
    // they name none.
    const bool written =
        (!serverChoiceChanged ||
         writeServerSettings(settings, onServer ? std::optional(typedServer()) : std::nullopt)) &&
        settings.writeString(user, QStringLiteral("system"), m_product->text()) &&
        settings.writeString(user, QStringLiteral("company"), m_company->text()) &&
        settings.writeString(user, QStringLiteral("dbpath"), m_path->text()) &&
        settings.writeString(onclose, QStringLiteral("option"),
                             optionValues().value(m_options->checkedId(), QStringLiteral("none")));
    if (!written) {
        m_context.services.messages.error(this, settings.writeFailedMessage());
        return;
    }
    // The base class closes the window with the result Accepted; each return above leaves it open
    // so the user can correct the input.
    QDialog::accept();
}

void SettingsDialog::reject() {
    // Drops a company name typed since the edit was opened. Escape and the window's close button
    // also come through reject().
    m_context.dm.terminals.linkSettings->cancel();
    QDialog::reject();
}

} // namespace zlv
