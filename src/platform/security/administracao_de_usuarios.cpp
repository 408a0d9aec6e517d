/*
 * Builds the dialog that keeps users, profiles and their rights on menu items, as three tabs over
 * one Seguranca object. The constructor creates all three pages before it loads data, because the
 * loaders write into widgets of more than one page. Choosing a row copies it into the form beside
 * the list; after a user or profile is saved or deleted, the lists are read again. The read-only
 * state of the login field is shared: read-only means a stored user, editable a new one. Profiles
 * are loaded before users, since the user form picks its profile from the combo box filled there.
 */
#include "administracao_de_usuarios.h"

#include "platform/db/banco.h"
#include "platform/security/login.h"
#include "platform/security/seguranca.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace ktrm::seguranca {

namespace {

// The button starts without a parent; the layout it is added to hands it over to the page.
QPushButton *botao(const QString &texto, const char *nome)
{
    auto *b = new QPushButton(texto);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

// Owners of rights in the "Direitos" page: "U:" users, "P:" profiles.
const QString PrefixoUsuario = QStringLiteral("U:");
// Both prefixes are two characters long, and the rights page relies on that when it cuts the key
// with mid(2). They also keep a user and a profile of the same name apart in the single owner
// list.
const QString PrefixoPerfil = QStringLiteral("P:");

// Hands the buttons back so that each page can connect its own slots. The pointers do not own: the
// page deletes the buttons with its other children.
struct BotoesDaPagina {
    QPushButton *novo;
    QPushButton *salvar;
    QPushButton *excluir;
};

// A page with its list at the left and, at the right, the form of the row
// chosen with New, Save and Delete under it.
BotoesDaPagina montarPagina(QWidget *pagina, QListWidget *lista, QFormLayout *form, const char *novo,
                            const char *salvar, const char *excluir)
{
    auto *layout = new QHBoxLayout(pagina);
    // Stretch 1 here against 2 for the form column: spare width is shared one third to two thirds,
    // but the list never goes below its minimum width.
    layout->addWidget(lista, 1);
    auto *direita = new QVBoxLayout;
    direita->addLayout(form);
    auto *botoes = new QHBoxLayout;
    BotoesDaPagina b{botao(QStringLiteral("&Novo"), novo), botao(QStringLiteral("&Salvar"), salvar),
                     botao(QStringLiteral("&Excluir"), excluir)};
    botoes->addWidget(b.novo);
    botoes->addWidget(b.salvar);
    botoes->addWidget(b.excluir);
    direita->addLayout(botoes);
    direita->addStretch();
    layout->addLayout(direita, 2);
    return b;
}

// A list as wide as its longest row ("ADMIN - ADMINISTRADOR" whole), its
// frame and a vertical scroll bar included.
void mostrarLinhasInteiras(QListWidget *lista)
{
    const int barra = lista->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lista);
    // Measured from the rows present, so it must run after the list is filled. A widest row of 180
    // pixels, a frame of 1 and a scroll bar of 16 give 180 + 2 + 16 + 4 = 202.
    lista->setMinimumWidth(lista->sizeHintForColumn(0) + 2 * lista->frameWidth() + barra + 4);
}

}  // namespace

// The login is kept normalized, so that it can be compared with the normalized text of the form
// when a user is deleted.
AdministracaoDeUsuarios::AdministracaoDeUsuarios(Seguranca &seguranca, ui::Dialogos &dialogos,
                                                 const QString &loginAtual, QWidget *parent)
    : QDialog(parent)
    , seguranca_(seguranca)
    , dialogos_(dialogos)
    , loginAtual_(normalizarLogin(loginAtual))
{
    setObjectName(QStringLiteral("Form_AdministracaoDeUsuarios"));
    setWindowTitle(QStringLiteral("Administração de Usuários"));
    auto *layout = new QVBoxLayout(this);
    auto *abas = new QTabWidget;
    abas->addTab(paginaDeUsuarios(), QStringLiteral("Usuários"));
    abas->addTab(paginaDePerfis(), QStringLiteral("Perfis"));
    abas->addTab(paginaDeDireitos(), QStringLiteral("Direitos"));
    layout->addWidget(abas);
    auto *fechar = new QDialogButtonBox(QDialogButtonBox::Close);
    fechar->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Sair"));
    connect(fechar, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(fechar);
    // Connected only after the tabs are added: the first addTab already changes the current tab,
    // and carregarDireitos would then use `dono_` before paginaDeDireitos has created it.
    connect(abas, &QTabWidget::currentChanged, this, [this] { carregarDireitos(); });

    carregarPerfis();
    carregarUsuarios();
    // The rules refuse it anyway; the box only spares the operator a useless try.
    tentar([&] {
        const auto eu = seguranca_.usuario(loginAtual_);
        administrador_->setEnabled(eu && eu->administrador);
    });
    ui::mostrarCamposInteiros(this);
    // Each dimension takes the larger value: a size hint of 700 x 300 opens at 700 x 420.
    resize(sizeHint().expandedTo(QSize(640, 420)));
}

// Returns true only when `mudanca` ran to its end, so callers reload or report success on true
// alone. Security refusals and database errors stop here; other exceptions pass through. A
// database error is shown without a field, since it concerns no single value. The template can be
// defined in this source file because it is private and used only here.
template <typename F> bool AdministracaoDeUsuarios::tentar(F &&mudanca, QWidget *campo)
{
    try {
        mudanca();
        return true;
    } catch (const ErroSeguranca &e) {
        dialogos_.recusar(campo, e.texto(), ui::TipoDeCaixa::Aviso);
    } catch (const db::ErroBanco &e) {
        dialogos_.erro(QStringLiteral("Erro ao gravar\n") + e.textoDoServidor());
    }
    return false;
}

// The widgets are created without parents and reach the page through its layouts; the tab widget
// then takes the page.
QWidget *AdministracaoDeUsuarios::paginaDeUsuarios()
{
    auto *pagina = new QWidget;
    listaDeUsuarios_ = new QListWidget;
    listaDeUsuarios_->setObjectName(QStringLiteral("ListBox_Usuarios"));
    auto *form = new QFormLayout;
    login_ = new QLineEdit;
    login_->setObjectName(QStringLiteral("Edit_Login"));
    login_->setMaxLength(10);
    nome_ = new QLineEdit;
    nome_->setObjectName(QStringLiteral("Edit_Nome"));
    nome_->setMaxLength(40);
    perfil_ = new QComboBox;
    perfil_->setObjectName(QStringLiteral("ComboBox_Perfil"));
    administrador_ = new QCheckBox(QStringLiteral("Administrador (todos os direitos)"));
    administrador_->setObjectName(QStringLiteral("CheckBox_Administrador"));
    auditar_ = new QCheckBox(QStringLiteral("Auditar o uso do menu"));
    auditar_->setObjectName(QStringLiteral("CheckBox_Auditar"));
    senha_ = new QLineEdit;
    senha_->setObjectName(QStringLiteral("Edit_Senha"));
    senha_->setEchoMode(QLineEdit::Password);
    confirmacao_ = new QLineEdit;
    confirmacao_->setObjectName(QStringLiteral("Edit_Confirmacao"));
    confirmacao_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Login"), login_);
    form->addRow(QStringLiteral("Nome"), nome_);
    form->addRow(QStringLiteral("Perfil"), perfil_);
    form->addRow(QString(), administrador_);
    form->addRow(QString(), auditar_);
    form->addRow(QStringLiteral("Nova Senha"), senha_);
    form->addRow(QStringLiteral("Confirme a Senha"), confirmacao_);
    const BotoesDaPagina b = montarPagina(pagina, listaDeUsuarios_, form, "SpeedButton_Novo", "SpeedButton_Gravar",
                                          "SpeedButton_Excluir");

    // Also fires with row -1 when the list is cleared or the selection dropped; mostrarUsuario
    // ignores that, so the form survives a reload long enough for carregarUsuarios to use its
    // login.
    connect(listaDeUsuarios_, &QListWidget::currentRowChanged, this, [this] { mostrarUsuario(); });
    connect(b.novo, &QPushButton::clicked, this, [this] { novoUsuario(); });
    connect(b.salvar, &QPushButton::clicked, this, [this] { salvarUsuario(); });
    connect(b.excluir, &QPushButton::clicked, this, [this] { excluirUsuario(); });
    return pagina;
}

QWidget *AdministracaoDeUsuarios::paginaDePerfis()
{
    auto *pagina = new QWidget;
    listaDePerfis_ = new QListWidget;
    listaDePerfis_->setObjectName(QStringLiteral("ListBox_Perfis"));
    auto *form = new QFormLayout;
    nomeDoPerfil_ = new QLineEdit;
    nomeDoPerfil_->setObjectName(QStringLiteral("Edit_Perfil"));
    nomeDoPerfil_->setMaxLength(30);
    ocultar_ = new QCheckBox(QStringLiteral("Ocultar os itens sem direito"));
    ocultar_->setObjectName(QStringLiteral("CheckBox_Ocultar"));
    form->addRow(QStringLiteral("Perfil"), nomeDoPerfil_);
    form->addRow(QString(), ocultar_);
    const BotoesDaPagina b = montarPagina(pagina, listaDePerfis_, form, "SpeedButton_NovoPerfil",
                                          "SpeedButton_GravarPerfil", "SpeedButton_ExcluirPerfil");

    connect(listaDePerfis_, &QListWidget::currentRowChanged, this, [this] { mostrarPerfil(); });
    connect(b.novo, &QPushButton::clicked, this, [this] {
        // The selection goes first: with no current row, a later click on any profile counts as a
        // change and fills the form again, and Delete finds nothing to act on.
        listaDePerfis_->setCurrentRow(-1);
        nomeDoPerfil_->clear();
        // The name can be typed only for a new profile; mostrarPerfil locks it again.
        nomeDoPerfil_->setReadOnly(false);
        ocultar_->setChecked(false);
        nomeDoPerfil_->setFocus();
    });
    connect(b.salvar, &QPushButton::clicked, this, [this] { salvarPerfil(); });
    connect(b.excluir, &QPushButton::clicked, this, [this] { excluirPerfil(); });
    return pagina;
}

// One combo box holds both kinds of owner, each entry carrying its prefixed key as data, so a
// single item list and a single save button serve users and profiles.
QWidget *AdministracaoDeUsuarios::paginaDeDireitos()
{
    auto *pagina = new QWidget;
    auto *layout = new QVBoxLayout(pagina);
    dono_ = new QComboBox;
    dono_->setObjectName(QStringLiteral("ComboBox_Dono"));
    itens_ = new QListWidget;
    itens_->setObjectName(QStringLiteral("ListBox_Itens"));
    auto *salvar = botao(QStringLiteral("&Salvar Direitos"), "SpeedButton_GravarDireitos");
    layout->addWidget(dono_);
    layout->addWidget(itens_, 1);
    layout->addWidget(salvar, 0, Qt::AlignRight);
    connect(dono_, &QComboBox::currentIndexChanged, this, [this] { carregarDireitos(); });
    connect(salvar, &QPushButton::clicked, this, [this] { salvarDireitos(); });
    return pagina;
}

// Refills the user list and the owner list of the rights page together, then restores the
// selection by login. Selecting the row triggers mostrarUsuario, which reads the form's values
// afresh.
void AdministracaoDeUsuarios::carregarUsuarios()
{
    // Read before the list is cleared; callers put here the login they want selected afterwards,
    // or an empty text for none.
    const QString atual = login_->text();
    listaDeUsuarios_->clear();
    // The first entry added to an empty combo box becomes current and would load rights while the
    // list is still being filled. The signals stay off until the end, and carregarDireitos is
    // called once by hand. `tentar` absorbs database and security errors, so the unblocking below
    // is still reached after them.
    dono_->blockSignals(true);
    dono_->clear();
    tentar([&] {
        for (const Usuario &u : seguranca_.usuarios()) {
            auto *item = new QListWidgetItem(u.login + QStringLiteral(" - ") + u.nome, listaDeUsuarios_);
            item->setData(Qt::UserRole, u.login);
            dono_->addItem(QStringLiteral("Usuário: ") + u.login, PrefixoUsuario + u.login);
        }
        for (const Perfil &p : seguranca_.perfis())
            dono_->addItem(QStringLiteral("Perfil: ") + p.nome, PrefixoPerfil + p.nome);
    });
    dono_->blockSignals(false);
    for (int i = 0; i < listaDeUsuarios_->count(); ++i)
        if (listaDeUsuarios_->item(i)->data(Qt::UserRole).toString() == atual)
            listaDeUsuarios_->setCurrentRow(i);
    // No login matched, as on opening or after a deletion: the first user is shown, if there is
    // one.
    if (listaDeUsuarios_->currentRow() < 0 && listaDeUsuarios_->count() > 0)
        listaDeUsuarios_->setCurrentRow(0);
    mostrarLinhasInteiras(listaDeUsuarios_);
    carregarDireitos();
}

void AdministracaoDeUsuarios::carregarPerfis()
{
    listaDePerfis_->clear();
    perfil_->clear();
    // The blank first entry stands for a user without a profile; novoUsuario selects it by its
    // index 0.
    perfil_->addItem(QString());
    tentar([&] {
        for (const Perfil &p : seguranca_.perfis()) {
            auto *item = new QListWidgetItem(p.nome, listaDePerfis_);
            // The flag travels with the row, so mostrarPerfil needs no further query.
            item->setData(Qt::UserRole, p.ocultar);
            perfil_->addItem(p.nome);
        }
    });
    mostrarLinhasInteiras(listaDePerfis_);
}

// Reads the user again by the login stored in the row, because the list holds only login and name.
void AdministracaoDeUsuarios::mostrarUsuario()
{
    const QListWidgetItem *item = listaDeUsuarios_->currentItem();
    if (!item)
        return;
    tentar([&] {
        const auto u = seguranca_.usuario(item->data(Qt::UserRole).toString());
        if (!u)
            return;
        login_->setText(u->login);
        // Marks the form as showing a stored user: salvarUsuario will alter instead of include,
        // and excluirUsuario will accept it.
        login_->setReadOnly(true);
        nome_->setText(u->nome);
        perfil_->setCurrentText(u->perfil);
        administrador_->setChecked(u->administrador);
        auditar_->setChecked(u->auditar);
        // Stored passwords are not shown; a field left empty means no change on saving.
        senha_->clear();
        confirmacao_->clear();
    });
}

void AdministracaoDeUsuarios::novoUsuario()
{
    // With no row current, mostrarUsuario returns at once and cannot refill the fields being
    // cleared here.
    listaDeUsuarios_->setCurrentRow(-1);
    login_->clear();
    login_->setReadOnly(false);
    nome_->clear();
    perfil_->setCurrentIndex(0);
    administrador_->setChecked(false);
    auditar_->setChecked(false);
    senha_->clear();
    confirmacao_->clear();
    login_->setFocus();
}

// Serves both new and stored users. The two password fields are compared before anything is sent,
// so a mismatch changes nothing; two empty fields count as equal.
void AdministracaoDeUsuarios::salvarUsuario()
{
    if (senha_->text() != confirmacao_->text()) {
        dialogos_.recusar(confirmacao_, texto::SenhasDiferentes, ui::TipoDeCaixa::Aviso);
        return;
    }
    Usuario u;
    u.login = normalizarLogin(login_->text());
    u.nome = nome_->text();
    u.perfil = perfil_->currentText();
    u.administrador = administrador_->isChecked();
    u.auditar = auditar_->isChecked();
    const bool novo = !login_->isReadOnly();
    // A new user's login and password are refused where they are missing or taken.
    QWidget *recusado = nullptr;
    // Login "ANA" with an empty password points to the password field. An empty login, or both
    // filled and then refused, points to the login field. For a stored user the pointer stays
    // null.
    if (novo)
        recusado = !u.login.isEmpty() && senha_->text().isEmpty() ? senha_ : login_;
    const bool ok = tentar([&] {
        if (novo) {
            seguranca_.incluirUsuario(loginAtual_, u, senha_->text());
        } else {
            seguranca_.alterarUsuario(loginAtual_, u);
            // An empty password field keeps the stored password.
            if (!senha_->text().isEmpty())
                seguranca_.definirSenha(loginAtual_, u.login, senha_->text());
        }
    }, recusado);
    if (ok) {
        // The normalized login replaces the typed one, since carregarUsuarios looks for exactly
        // this text to select the row just saved.
        login_->setText(u.login);
        carregarUsuarios();
    }
}

// Acts on the login in the form, not on the list's current row.
void AdministracaoDeUsuarios::excluirUsuario()
{
    const QString login = normalizarLogin(login_->text());
    // An editable login belongs to a user not yet saved, so there is nothing to delete.
    if (login.isEmpty() || !login_->isReadOnly())
        return;
    if (login == loginAtual_) {
        dialogos_.aviso(QStringLiteral("Não é possível excluir o usuário em uso"));
        return;
    }
    if (!dialogos_.confirma(QStringLiteral("Confirma a exclusão do usuário ") + login + QStringLiteral("?")))
        return;
    if (tentar([&] { seguranca_.excluirUsuario(loginAtual_, login); })) {
        // Emptied so that the reload matches no row and falls back to the first user.
        login_->clear();
        carregarUsuarios();
    }
}

// The name identifies the profile, so it is locked once a stored one is shown.
void AdministracaoDeUsuarios::mostrarPerfil()
{
    const QListWidgetItem *item = listaDePerfis_->currentItem();
    if (!item)
        return;
    nomeDoPerfil_->setText(item->text());
    nomeDoPerfil_->setReadOnly(true);
    ocultar_->setChecked(item->data(Qt::UserRole).toBool());
}

// New and changed profiles take the same call, with no flag to tell them apart; a refusal points
// to the name.
void AdministracaoDeUsuarios::salvarPerfil()
{
    const Perfil p{nomeDoPerfil_->text(), ocultar_->isChecked()};
    if (tentar([&] { seguranca_.salvarPerfil(p); }, nomeDoPerfil_)) {
        // Refilling the profiles empties the combo box of the user form. Reloading the users
        // afterwards selects a user again, which restores the profile shown there, and renews the
        // profile entries in the owner list.
        carregarPerfis();
        carregarUsuarios();
    }
}

void AdministracaoDeUsuarios::excluirPerfil()
{
    const QListWidgetItem *item = listaDePerfis_->currentItem();
    if (!item)
        return;
    // Copied out because the row is destroyed when the list is reloaded.
    const QString nome = item->text();
    if (!dialogos_.confirma(QStringLiteral("Confirma a exclusão do perfil ") + nome + QStringLiteral("?")))
        return;
    if (tentar([&] { seguranca_.excluirPerfil(nome); })) {
        carregarPerfis();
        carregarUsuarios();
    }
}

// Rebuilds the ticks of the chosen owner from the stored rights, whenever the owner or the tab
// changes or the users are reloaded. Ticks not yet saved are dropped by it.
void AdministracaoDeUsuarios::carregarDireitos()
{
    itens_->clear();
    const QString dono = dono_->currentData().toString();
    if (dono.isEmpty())
        return;
    tentar([&] {
        // "U:ANA" gives the key "ANA" and reads the rights of a user; "P:CAIXA" gives "CAIXA" and
        // reads those of a profile.
        const QString chave = dono.mid(2);
        const QSet<QString> permitidos = dono.startsWith(PrefixoUsuario) ? seguranca_.direitosDoUsuario(chave)
                                                                          : seguranca_.direitosDoPerfil(chave);
        // By the captions the operator knows, grouped by menu.
        QList<ItemDeMenu> itens = seguranca_.itens();
        std::stable_sort(itens.begin(), itens.end(), [](const ItemDeMenu &a, const ItemDeMenu &b) {
            return QString::localeAwareCompare(a.legenda, b.legenda) < 0;
        });
        for (const ItemDeMenu &i : itens) {
            auto *item = new QListWidgetItem(i.legenda.isEmpty() ? i.nome : i.legenda, itens_);
            // The rights are kept by the item's name; the caption is only for display, so the name
            // has to travel with the row.
            item->setData(Qt::UserRole, i.nome);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(permitidos.contains(i.nome) ? Qt::Checked : Qt::Unchecked);
        }
    });
}

// Collects the whole set of ticked items and passes it at once, not the differences; with no tick
// the set is empty.
void AdministracaoDeUsuarios::salvarDireitos()
{
    const QString dono = dono_->currentData().toString();
    if (dono.isEmpty())
        return;
    QSet<QString> permitidos;
    for (int i = 0; i < itens_->count(); ++i)
        if (itens_->item(i)->checkState() == Qt::Checked)
            permitidos.insert(itens_->item(i)->data(Qt::UserRole).toString());
    // The same two-character cut as on loading, with the prefix choosing between the user's and
    // the profile's call.
    const QString chave = dono.mid(2);
    if (tentar([&] {
            if (dono.startsWith(PrefixoUsuario))
                seguranca_.definirDireitosDoUsuario(loginAtual_, chave, permitidos);
            else
                seguranca_.definirDireitosDoPerfil(loginAtual_, chave, permitidos);
        }))
        dialogos_.mensagem(QStringLiteral("Direitos gravados"));
}

}  // namespace ktrm::seguranca
