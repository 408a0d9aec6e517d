/*
 * Serves two tasks in one window: keeping the stored layouts through a navigator bar, and
 * importing a file into the company selected in the grid with the layout on show. layouts_ holds
 * the rows as last read and atual_ the index of the current one, or -1 for none; estado_ tells
 * browsing from inserting and editing. definirEstado() derives from these what is enabled or
 * read-only, and a successful save or deletion reads the list again through carregarLayouts().
 * importando_ is set while an import runs and blocks a second one as well as closing the window.
 */
#include "importar.h"

#include "platform/ui/navegador_de_teclas.h"
#include "platform/db/banco.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "shell/progresso_da_troca.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace ktrm {

namespace {

// Field name and label. The name must be one from CamposDoLayout(), because it becomes the key in
// posicoes_: a name unknown there would show an empty edit, and its position would not be saved.
// The labels hold accents, hence fromUtf8() where they are shown.
const QList<std::pair<const char *, const char *>> &rotulos()
{
    static const QList<std::pair<const char *, const char *>> r{
        {"Registro", "Registro"},       {"Ativo", "Ativo"},         {"Nome", "Nome"},
        {"Endereco", "Endereço"},       {"Bairro", "Bairro"},       {"Cidade", "Cidade"},
        {"Uf", "Uf"},                   {"Cep", "Cep"},             {"Pagina", "Página"},
        {"Referencia1", "Referência 1"}, {"Referencia2", "Referência 2"}, {"Referencia3", "Referência 3"},
        {"Fone", "Fone"},               {"PessoaAutorizada", "Pessao Autorizada"}};
    return r;
}

}  // namespace

TForm_Importar::TForm_Importar(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
{
    setObjectName(QStringLiteral("Form_Importar"));
    setWindowTitle(QStringLiteral("Importar Arquivo "));
    auto *layout = new QVBoxLayout(this);

    auto *barra = new QHBoxLayout;
    // The first string is both the end of the object name and the key in navegador_, by which
    // definirEstado() and the connections below find the button.
    for (const auto &[nome, dica] : {std::pair{"First", "Primeiro"}, std::pair{"Prior", "Anterior"},
                                     std::pair{"Next", "Proximo"}, std::pair{"Last", "Ultimo"},
                                     std::pair{"Insert", "Adiciona"}, std::pair{"Delete", "Exclui"},
                                     std::pair{"Edit", "Editar"},
                                     std::pair{"Post", "Confirmar Alterações ou Inclusões"},
                                     std::pair{"Cancel", "Cancelar"}}) {
        auto *botao = new QToolButton(this);
        botao->setObjectName(QStringLiteral("DBNavigator1_") + QString::fromLatin1(nome));
        botao->setText(QString::fromUtf8(dica));
        botao->setToolTip(QString::fromUtf8(dica));
        // A click on the bar leaves the keyboard focus in the edit being filled.
        botao->setFocusPolicy(Qt::NoFocus);
        barra->addWidget(botao);
        navegador_.insert(QString::fromLatin1(nome), botao);
    }
    barra->addStretch(1);
    layout->addLayout(barra);

    auto *campos = new QGridLayout;
    codigo_ = ui::campoDeTexto(this, "DBEdit_Codigo", true);
    descricao_ = ui::campoDeTexto(this, "DBEdit_Descricao");
    ui::emMaiusculas(descricao_);
    ui::limitarCaracteres(descricao_, 30);
    campos->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    campos->addWidget(codigo_, 0, 1);
    campos->addWidget(new QLabel(QStringLiteral("Descrição"), this), 0, 2);
    campos->addWidget(descricao_, 0, 3, 1, 3);
    int i = 0;
    for (const auto &[campo, rotulo] : rotulos()) {
        auto *edit = ui::campoDeTexto(this, ("DBEdit_" + QByteArray(campo)).constData());
        // Three digits, a fixed slash, three digits. The mask does not stop code from reading a
        // half-filled edit: text() drops the blanks, so an empty one reads "/". Whether the value
        // is complete is checked by registroDoLayout() when an import uses the layout.
        edit->setInputMask(QStringLiteral("999/999;_"));
        ui::limitarCaracteres(edit, 7);
        posicoes_.insert(QString::fromLatin1(campo), edit);
        // Three label and edit pairs per row, below the row of code and description. Bairro, i =
        // 4, goes to row 2 with its label in column 2 and its edit in column 3.
        const int linha = 1 + i / 3, coluna = (i % 3) * 2;
        campos->addWidget(new QLabel(QString::fromUtf8(rotulo), this), linha, coluna);
        campos->addWidget(edit, linha, coluna + 1);
        ++i;
    }
    layout->addLayout(campos);

    // The columns must stand in the order of the rows from EmpresasParaTroca(). The name "Empresa"
    // is also how BitBtn_ConfirmarClick() asks for the code of the selected row.
    empresas_ = new db::ModeloDeLinhas(QList<db::ColunaDoModelo>{{QStringLiteral("Empresa")},
                                                                  {QStringLiteral("Cgc")},
                                                                  {QStringLiteral("Fantasia")},
                                                                  {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social")}},
                                       this);
    DBGrid_Empresa = new QTableView(this);
    DBGrid_Empresa->setObjectName(QStringLiteral("DBGrid_Empresa"));
    DBGrid_Empresa->setModel(empresas_);
    DBGrid_Empresa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid_Empresa->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid_Empresa->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(DBGrid_Empresa, 1);

    auto *origem = new QHBoxLayout;
    Edit_Origem = ui::campoDeTexto(this, "Edit_Origem");
    SpeedButton_Origem = new QToolButton(this);
    SpeedButton_Origem->setObjectName(QStringLiteral("SpeedButton_Origem"));
    SpeedButton_Origem->setText(QStringLiteral("..."));
    SpeedButton_Origem->setToolTip(QStringLiteral("Informe a Origem do Arquivo"));
    BitBtn_Confirmar = new QPushButton(QStringLiteral("&Importar  Arquivo"), this);
    BitBtn_Confirmar->setObjectName(QStringLiteral("BitBtn_Confirmar"));
    BitBtn_Confirmar->setToolTip(QStringLiteral("Confirma a Importação"));
    BitBtn_Confirmar->setEnabled(false);
    origem->addWidget(new QLabel(QStringLiteral("Origem"), this));
    origem->addWidget(Edit_Origem, 1);
    origem->addWidget(SpeedButton_Origem);
    origem->addWidget(BitBtn_Confirmar);
    layout->addLayout(origem);

    Panel_Total = new QWidget(this);
    Panel_Total->setObjectName(QStringLiteral("Panel_Total"));
    auto *totais = new QHBoxLayout(Panel_Total);
    totalLido_ = ui::campoDeTexto(this, "RxCalcEdit_TotalLido", true);
    atualizados_ = ui::campoDeTexto(this, "RxCalcEdit_Atualizados", true);
    cancelados_ = ui::campoDeTexto(this, "RxCalcEdit_Cancelados", true);
    // Adding the fields to the panel's layout makes them children of Panel_Total, so hiding the
    // panel hides them too. It appears with the first import.
    for (const auto &[rotulo, campo] : {std::pair{"Total Lido", totalLido_}, std::pair{"Atualizados", atualizados_},
                                        std::pair{"Cancelados", cancelados_}}) {
        totais->addWidget(new QLabel(QString::fromUtf8(rotulo), Panel_Total));
        totais->addWidget(campo);
    }
    ProgressBar_Emissao = new QProgressBar(this);
    ProgressBar_Emissao->setObjectName(QStringLiteral("ProgressBar_Emissao"));
    layout->addWidget(Panel_Total);
    layout->addWidget(ProgressBar_Emissao);
    Panel_Total->hide();

    connect(SpeedButton_Origem, &QToolButton::clicked, this, &TForm_Importar::SpeedButton_OrigemClick);
    // Any change enables the button, even one that empties the text; the click handler deals with
    // that case. The test of importando_ keeps a change during an import from enabling it again.
    connect(Edit_Origem, &QLineEdit::textChanged, this, [this] { BitBtn_Confirmar->setEnabled(!importando_); });
    connect(BitBtn_Confirmar, &QPushButton::clicked, this, &TForm_Importar::BitBtn_ConfirmarClick);
    // Clamping makes Prior and Next stop at the ends: with three layouts, index -1 becomes 0 and 3
    // becomes 2. The empty list must leave first, since the upper bound would be -1, below the
    // lower one. The lambda holds `this` alone, so its copies in the connections outlive the
    // constructor.
    const auto ir = [this](int indice) {
        if (layouts_.isEmpty())
            return;
        atual_ = std::clamp(indice, 0, int(layouts_.size() - 1));
        mostrarLayout();
    };
    connect(navegador_[QStringLiteral("First")], &QToolButton::clicked, this, [ir] { ir(0); });
    connect(navegador_[QStringLiteral("Prior")], &QToolButton::clicked, this, [this, ir] { ir(atual_ - 1); });
    connect(navegador_[QStringLiteral("Next")], &QToolButton::clicked, this, [this, ir] { ir(atual_ + 1); });
    connect(navegador_[QStringLiteral("Last")], &QToolButton::clicked, this, [this, ir] { ir(int(layouts_.size()) - 1); });
    // atual_ is not changed, so Cancel can return to the layout that was on show. The code stays
    // blank because IncluirLayout() assigns it on saving.
    connect(navegador_[QStringLiteral("Insert")], &QToolButton::clicked, this, [this] {
        definirEstado(Estado::Incluindo);
        codigo_->clear();
        descricao_->clear();
        for (QLineEdit *e : std::as_const(posicoes_))
            e->setText(QStringLiteral("000/000"));
        ui::devolverFoco(descricao_);
    });
    connect(navegador_[QStringLiteral("Edit")], &QToolButton::clicked, this, [this] {
        if (atual_ >= 0)
            definirEstado(Estado::Editando);
    });
    connect(navegador_[QStringLiteral("Cancel")], &QToolButton::clicked, this, [this] {
        // The state is set first because mostrarLayout() applies estado_ again. The refill comes
        // from layouts_, which discards what was typed without a database read.
        definirEstado(Estado::Navegando);
        mostrarLayout();
    });
    connect(navegador_[QStringLiteral("Post")], &QToolButton::clicked, this, &TForm_Importar::gravarLayout);
    connect(navegador_[QStringLiteral("Delete")], &QToolButton::clicked, this, &TForm_Importar::excluirLayout);

    // Seeding precedes reading, so the built-in layouts are listed the first time the window
    // opens. carregarLayouts() reaches definirEstado(), which uses the buttons and the edits, so
    // these lines must follow their creation.
    SemearLayouts(sessao_.banco());
    carregarLayouts();
    empresas_->definirLinhas(EmpresasParaTroca(sessao_.banco()));
    if (empresas_->rowCount() > 0)
        DBGrid_Empresa->setCurrentIndex(empresas_->index(0, 0));
    DBGrid_Empresa->resizeColumnsToContents();
    definirEstado(Estado::Navegando);
}

void TForm_Importar::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Applies just when the direct parent is an MDI frame, and on each show event, so a size the
    // user gave is replaced when the window is shown again.
    if (auto *moldura = qobject_cast<QMdiSubWindow *>(parentWidget()))
        moldura->setGeometry(80, 18, 634, 426);
}

void TForm_Importar::closeEvent(QCloseEvent *evento)
{
    // During an import BitBtn_ConfirmarClick() is still running and uses this window's widgets, so
    // a close that arrives meanwhile is turned down.
    if (importando_)
        evento->ignore();
    else
        QWidget::closeEvent(evento);
}

void TForm_Importar::carregarLayouts(const QString &codigo)
{
    layouts_ = LerLayouts(sessao_.banco());
    // The first layout is the fallback when no row has the requested code; -1 marks an empty list.
    atual_ = layouts_.isEmpty() ? -1 : 0;
    for (qsizetype i = 0; i < layouts_.size(); ++i)
        if (layouts_[i].codigo == codigo)
            atual_ = int(i);
    mostrarLayout();
}

void TForm_Importar::mostrarLayout()
{
    // With no current layout an empty one is shown, which blanks the edits and avoids indexing the
    // list with -1.
    const LayoutDeUsuario l = atual_ >= 0 ? layouts_.at(atual_) : LayoutDeUsuario{};
    codigo_->setText(l.codigo);
    descricao_->setText(l.descricao);
    for (auto it = posicoes_.begin(); it != posicoes_.end(); ++it)
        it.value()->setText(l.posicoes.value(it.key()));
    // Delete and Edit depend on atual_, which may just have changed, so the unchanged state is
    // applied again.
    definirEstado(estado_);
}

void TForm_Importar::definirEstado(Estado estado)
{
    estado_ = estado;
    const bool navegando = estado == Estado::Navegando;
    // The loop also enables Delete and Edit while browsing; the two lines after it narrow that to
    // when there is a current layout. Post and Cancel are the reverse of browsing.
    for (const char *n : {"First", "Prior", "Next", "Last", "Insert", "Delete", "Edit"})
        navegador_[QString::fromLatin1(n)]->setEnabled(navegando);
    navegador_[QStringLiteral("Delete")]->setEnabled(navegando && atual_ >= 0);
    navegador_[QStringLiteral("Edit")]->setEnabled(navegando && atual_ >= 0);
    navegador_[QStringLiteral("Post")]->setEnabled(!navegando);
    navegador_[QStringLiteral("Cancel")]->setEnabled(!navegando);
    // The description is fixed once the layout exists.
    descricao_->setReadOnly(estado != Estado::Incluindo);
    for (QLineEdit *e : std::as_const(posicoes_))
        e->setReadOnly(navegando);
}

void TForm_Importar::gravarLayout()
{
    LayoutDeUsuario l{codigo_->text(), descricao_->text().trimmed(), {}};
    for (auto it = posicoes_.cbegin(); it != posicoes_.cend(); ++it)
        l.posicoes.insert(it.key(), it.value()->text());
    // When editing, this is the code to select again after the reload; when inserting, it is
    // replaced by the new number.
    QString codigo = l.codigo;
    try {
        if (estado_ == Estado::Incluindo)
            codigo = IncluirLayout(sessao_.banco(), l);
        else
            AlterarLayout(sessao_.banco(), l);
    } catch (const db::ErroBanco &e) {
        // The state and the edits are left alone, so the user keeps what was typed and can save
        // again or cancel.
        sessao_.dialogos().erro(e.textoDoServidor());
        return;
    }
    // Set directly, and before the reload: carregarLayouts() ends in definirEstado(estado_), which
    // brings the buttons and edits into line.
    estado_ = Estado::Navegando;
    carregarLayouts(codigo);
}

void TForm_Importar::excluirLayout()
{
    if (atual_ < 0)
        return;
    try {
        ExcluirLayout(sessao_.banco(), layouts_.at(atual_).codigo);
    } catch (const db::ErroBanco &e) {
        sessao_.dialogos().erro(e.textoDoServidor());
        return;
    }
    // No code is passed, since the deleted one no longer exists. After an error this is not
    // reached and the current layout stays on show.
    carregarLayouts();
}

void TForm_Importar::SpeedButton_OrigemClick()
{
    // Without a chosen file the old text stays. Setting a different text emits textChanged, which
    // enables the import button.
    if (const auto arquivo = sessao_.dialogos().abrirArquivo(QStringLiteral("Origem"), QStringLiteral("Arquivo Texto (*.TXT *.txt)")))
        Edit_Origem->setText(*arquivo);
}

void TForm_Importar::BitBtn_ConfirmarClick()
{
    if (importando_)
        return;
    if (Edit_Origem->text().trimmed().isEmpty()) {
        sessao_.dialogos().recusar(Edit_Origem, MensagemArquivoOrigemNaoInformado);
        return;
    }
    // Both a current layout and a selected company are needed below: layouts_.at() must not get
    // -1, and the company code is read from the selected row.
    if (atual_ < 0 || !DBGrid_Empresa->currentIndex().isValid())
        return;
    const QString empresa = empresas_->valor(DBGrid_Empresa->currentIndex().row(), QStringLiteral("Empresa")).toString();
    // Set before the import starts, so that changes to the origin text, a second click and a close
    // request all find it.
    importando_ = true;
    BitBtn_Confirmar->setEnabled(false);
    Panel_Total->show();
    // Clears the totals of an earlier run. The read and updated totals are filled in after
    // ImportarUsuarios() returns, so a failed import leaves those two at 0.
    for (QLineEdit *e : {totalLido_, atualizados_, cancelados_})
        e->setText(QStringLiteral("0"));
    // Stays empty on success, when the totals are the report and no box opens.
    QString mensagem;
    {
        ProgressoDaTroca progresso(this, ProgressBar_Emissao);
        try {
            // The layout is the one in layouts_, as last read from the database; positions typed
            // but not yet posted play no part.
            const auto r = ImportarUsuarios(sessao_.banco(), layouts_.at(atual_), empresa, Edit_Origem->text(),
                                            sessao_.relogio().hoje(),
                                            PerguntaNaJanela(sessao_.dialogos(), cancelados_),
                                            progresso.callback());
            totalLido_->setText(QString::number(r.totalLido));
            atualizados_->setText(QString::number(r.atualizados));
            cancelados_->setText(QString::number(r.cancelados));
        } catch (const Recusa &r) {
            mensagem = r.mensagem();
        } catch (const db::ErroBanco &e) {
            mensagem = MensagemImportacaoNaoEfetuada + QLatin1Char('\n') + e.textoDoServidor();
        }
    }
    // Reached on success and after either catch. The window is usable again, and the progress
    // object gone, before the message box opens.
    importando_ = false;
    BitBtn_Confirmar->setEnabled(true);
    if (!mensagem.isEmpty())
        sessao_.dialogos().mensagem(mensagem);
}

}  // namespace ktrm
