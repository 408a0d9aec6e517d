/*
 * Builds a register window with a search page and a maintenance page from two descriptions, one of
 * the register and one of the window. The record itself lives in cadastro_: typing goes into it
 * through digitado, and mostrarBuffer writes its values back to the controls. Each action follows
 * the same path: check that cadastro_ allows it, run it, show any Recusa, then call mostrarBuffer
 * and atualizarTela. The grid and cadastro_ keep the same current row, each following the other.
 */
#include "janela_de_cadastro.h"

#include "platform/db/banco.h"
#include "platform/ui/dialogos.h"
#include "shell/recusa.h"
#include "shell/recusa_na_janela.h"
#include "platform/ui/campos.h"
#include "platform/ui/mascara.h"
#include "registers/pesquisa_de_usuarios.h"
#include "shell/sessao.h"
#include "shell/tabelas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

JanelaDeCadastro::JanelaDeCadastro(Sessao &sessao, DescricaoDeCadastro cadastro, DescricaoDaJanela janela,
                                   QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saida_(*this)
    , cadastro_(sessao, std::move(cadastro))
    , janela_(std::move(janela))
{
    setObjectName(janela_.objeto);
    setWindowTitle(janela_.titulo);

    auto *layout = new QVBoxLayout(this);
    paginas_ = new QTabWidget(this);
    // The page tabs are no stop of the Enter/Tab path: past the last field
    // the focus comes round to the first one instead of a tab that takes
    // no typing. Ctrl+Tab and a click still change the page.
    paginas_->tabBar()->setFocusPolicy(Qt::NoFocus);
    paginas_->setObjectName(janela_.paginas);
    consultar_ = new QWidget;
    consultar_->setObjectName(QStringLiteral("TabSheet_Consultar"));
    manutencao_ = new QWidget;
    manutencao_->setObjectName(QStringLiteral("TabSheet_Manutencao"));
    paginas_->addTab(consultar_, janela_.tituloConsultar);
    paginas_->addTab(manutencao_, janela_.tituloManutencao);
    layout->addWidget(paginas_);
    // The search page comes before the buttons because the navigator in montarBotoes is built on
    // grade_.
    montarConsulta(consultar_);
    montarManutencao(manutencao_);
    barra_ = new QWidget(this);
    barra_->setObjectName(QStringLiteral("Panel_Botoes"));
    auto *barra = new QHBoxLayout(barra_);
    barra->setContentsMargins(0, 0, 0, 0);
    montarBotoes(barra);
    layout->addWidget(barra_);
    connect(paginas_, &QTabWidget::currentChanged, this,
            [this] { barra_->setVisible(!paginasComBotoes_.contains(paginas_->currentWidget())); });

    // Opened after all the controls exist, since the two calls below fill and enable them from its
    // state.
    cadastro_.abrir();
    paginas_->setCurrentWidget(consultar_);
    mostrarBuffer();
    atualizarTela();
    // The window opens ready for the search: what the operator types first
    // is what to look for.
    consulta_->setFocus(Qt::OtherFocusReason);
}

void JanelaDeCadastro::paginaComBotoesProprios(QWidget *pagina)
{
    paginasComBotoes_ << pagina;
    // Applied at once as well, because currentChanged does not fire for a page that is already the
    // current one.
    barra_->setVisible(paginas_->currentWidget() != pagina);
}

void JanelaDeCadastro::montarConsulta(QWidget *pagina)
{
    auto *layout = new QVBoxLayout(pagina);
    grade_ = new QTableView(pagina);
    grade_->setObjectName(janela_.objetoDaGrade);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid's row numbers are passed to cadastro_.irPara and compared with atual(), so this
    // view must keep the rows in the order of linhas().
    grade_->setModel(ui::visaoDeColunas(&cadastro_.linhas(), janela_.grade, this));
    ui::aplicarLarguras(grade_);
    layout->addWidget(grade_);

    auto *criterios = new QHBoxLayout;
    ordem_ = new QComboBox(pagina);
    ordem_->setObjectName(QStringLiteral("ComboBox_Ordem"));
    for (const CriterioDeBusca &c : cadastro_.descricao().criterios)
        ordem_->addItem(c.nome);
    consulta_ = new QLineEdit(pagina);
    consulta_->setObjectName(janela_.campoConsultar);
    consulta_->setToolTip(janela_.dicaConsultar);
    if (janela_.consultaEmMaiusculas)
        ui::aplicarCaixa(consulta_, Caixa::Maiusculas);
    // The search runs when the operator leaves the field; there is no search button.
    saida_.aoSair(consulta_, [this] { pesquisar(); });
    auto *rotuloOrdem = new QLabel(QStringLiteral("Ordem"), pagina);
    rotuloOrdem->setBuddy(ordem_);
    auto *rotuloConsultar = new QLabel(janela_.rotuloConsultar, pagina);
    rotuloConsultar->setBuddy(consulta_);
    criterios->addWidget(rotuloOrdem);
    criterios->addWidget(ordem_);
    // The combo box is built even when it is not offered, because pesquisar reads its index.
    // Adding the first item made it current, so the index stays 0, the first criterion.
    if (!janela_.listaDeCriterios) {
        rotuloOrdem->hide();
        ordem_->hide();
    }
    criterios->addWidget(rotuloConsultar);
    criterios->addWidget(consulta_, 1);
    layout->addLayout(criterios);

    // Connected after the items were added, so filling the box starts no search. A criterion that
    // lists at once clears the text and searches; for the others the operator has to type
    // something first.
    connect(ordem_, &QComboBox::currentIndexChanged, this, [this](int criterio) {
        if (cadastro_.listaAoEscolher(criterio)) {
            consulta_->clear();
            pesquisar();
        } else {
            saida_.focar(consulta_);
        }
    });
    connect(grade_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &indice) {
                // atualizarTela also moves the grid's current row. Comparing with atual() ends
                // that round trip, because the row is then already the current one.
                if (indice.isValid() && indice.row() != cadastro_.atual() && cadastro_.irPara(indice.row())) {
                    mostrarBuffer();
                    atualizarTela();
                }
            });
}

void JanelaDeCadastro::montarManutencao(QWidget *pagina)
{
    QFormLayout *layout = janela_.manutencaoRolavel ? formularioRolavel(pagina) : new QFormLayout(pagina);
    formulario_ = layout;
    for (const CampoDaJanela &campo : janela_.campos) {
        QWidget *controle = nullptr;
        if (campo.tipo == CampoDaJanela::Data || campo.tipo == CampoDaJanela::DataHora) {
            auto *edit = new QLineEdit(pagina);
            // A date with time is display only, whatever somenteLeitura says.
            edit->setReadOnly(campo.somenteLeitura || campo.tipo == CampoDaJanela::DataHora);
            if (campo.tipo == CampoDaJanela::Data) {
                ui::aplicarMascara(*edit, ui::MascaraDeData);
                saida_.aoSairData(edit, sessao_.dialogos());
            }
            // textEdited fires for typing but not for setText, so showing a record is not taken
            // for an edit. campo is captured by value because the loop's reference is gone when
            // the lambda runs.
            connect(edit, &QLineEdit::textEdited, this, [this, campo, edit] { digitado(campo, edit); });
            controle = edit;
        } else if (campo.tipo == CampoDaJanela::Texto) {
            auto *edit = new QLineEdit(pagina);
            edit->setReadOnly(campo.somenteLeitura);
            if (!campo.mascara.isEmpty())
                ui::aplicarMascara(*edit, campo.mascara);
            // The limit comes from the catalogue entry "table.column"; a column that is not in the
            // catalogue gets none.
            if (const db::Coluna *c = catalogoDoSistema().coluna(cadastro_.descricao().tabela + QLatin1Char('.') + campo.coluna))
                ui::limitarCaracteres(edit, c->largura);
            ui::aplicarCaixa(edit, cadastro_.descricao().caixas.value(campo.coluna, Caixa::Livre));
            connect(edit, &QLineEdit::textEdited, this, [this, campo, edit] { digitado(campo, edit); });
            controle = edit;
        } else {
            auto *combo = new QComboBox(pagina);
            if (campo.tipo == CampoDaJanela::SimNao) {
                combo->addItem(QStringLiteral("SIM"), QStringLiteral("SIM"));
                combo->addItem(QStringLiteral("NAO"), QStringLiteral("NAO"));
            } else {
                // The query's first column is the value stored in the record and its second the
                // text shown. The list is read once, when the window is built, so later changes to
                // that table do not appear in it.
                db::Comando c(sessao_.banco(), campo.consultaDaLista);
                c.executar();
                while (c.proxima())
                    combo->addItem(c.texto(1), c.texto(0));
            }
            // Adding the first item made it current; -1 leaves the box blank until a record or the
            // operator chooses.
            combo->setCurrentIndex(-1);
            connect(combo, &QComboBox::activated, this, [this, campo, combo] { digitado(campo, combo); });
            controle = combo;
        }
        controle->setObjectName(campo.objeto);
        layout->addRow(campo.rotulo, controle);
        controles_.append({campo, controle});
    }
}

void JanelaDeCadastro::montarBotoes(QBoxLayout *layout)
{
    // Like tool buttons, they take no focus: a click never runs the search
    // field's exit by itself.
    auto botao = [&](const QString &objeto, const QString &texto) {
        auto *b = new QPushButton(texto, barra_);
        b->setObjectName(objeto);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
        return b;
    };
    novo_ = botao(QStringLiteral("SpeedButton_Novo"), janela_.textoNovo);
    gravar_ = botao(QStringLiteral("SpeedButton_Gravar"), QStringLiteral("&Salvar"));
    cancelar_ = botao(QStringLiteral("SpeedButton_Cancelar"), QStringLiteral("&Cancelar"));
    excluir_ = botao(QStringLiteral("SpeedButton_Excluir"), QStringLiteral("&Excluir"));
    // Built just for windows that print; the other places that use imprimir_ test the pointer
    // first.
    if (janela_.imprime)
        imprimir_ = botao(QStringLiteral("SpeedButton_Imprimir"), QStringLiteral("&Imprimir"));
    sair_ = botao(janela_.botaoSair, QStringLiteral("&Sair"));
    navegador_ = new ui::Navegador(grade_, barra_);
    navegador_->setObjectName(QStringLiteral("DBNavigator1"));
    layout->addWidget(navegador_);

    connect(novo_, &QPushButton::clicked, this, &JanelaDeCadastro::novo);
    connect(gravar_, &QPushButton::clicked, this, &JanelaDeCadastro::gravar);
    connect(cancelar_, &QPushButton::clicked, this, &JanelaDeCadastro::cancelar);
    connect(excluir_, &QPushButton::clicked, this, &JanelaDeCadastro::excluir);
    if (imprimir_)
        connect(imprimir_, &QPushButton::clicked, this, [this] {
            if (cadastro_.podeImprimir())
                imprimir();
        });
    connect(sair_, &QPushButton::clicked, this, &QWidget::close);
}

void JanelaDeCadastro::mostrarRecusa(const Recusa &recusa)
{
    // The qualification is needed: inside the class the member's name hides the free function of
    // the same name.
    ktrm::mostrarRecusa(sessao_.dialogos(), recusa, *this);
}

void JanelaDeCadastro::pesquisar()
{
    bool encontrou = false;
    try {
        // The field takes back the text that cadastro_ returns, which need not be what was typed.
        // On a Recusa the field and the page stay as they were.
        consulta_->setText(cadastro_.pesquisar(ordem_->currentIndex(), consulta_->text(), &encontrou));
    } catch (const Recusa &r) {
        sessao_.dialogos().erro(r.mensagem());
        return;
    }
    mostrarBuffer();
    atualizarTela();
    // An empty search that finds nothing is no error, so it gives no message.
    if (!encontrou && !consulta_->text().trimmed().isEmpty()) {
        sessao_.dialogos().recusar(consulta_, cadastro_.descricao().mensagens.naoEncontrado);
    }
}

void JanelaDeCadastro::digitado(const CampoDaJanela &campo, QWidget *controle)
{
    if (auto *edit = qobject_cast<QLineEdit *>(controle); edit && campo.tipo == CampoDaJanela::Data) {
        // An unfinished or impossible date is stored as empty: "31/02/2024" gives a null value,
        // "05/03/2024" the date. The text stays in the field, and gravar checks it again before
        // saving.
        const QDate data = QDate::fromString(edit->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
        cadastro_.definir(campo.coluna, data.isValid() ? QVariant(data) : QVariant());
    } else if (auto *edit = qobject_cast<QLineEdit *>(controle)) {
        // A masked field left without a digit or letter is empty, not its punctuation.
        const bool vazio = !edit->text().contains(QRegularExpression(QStringLiteral("[0-9A-Za-z]")));
        cadastro_.definir(campo.coluna, campo.mascara.isEmpty() ? edit->text()
                                        : vazio                 ? QString()
                                                                : ui::textoComMascara(*edit));
    } else if (auto *combo = qobject_cast<QComboBox *>(controle)) {
        // The record gets the item's key. When the window also shows the item's text from another
        // column, that column is set too, so the two stay in step.
        cadastro_.definir(campo.coluna, combo->currentData());
        if (!campo.colunaMostrada.isEmpty())
            cadastro_.definir(campo.colunaMostrada, combo->currentText());
    }
    atualizarTela();
}

void JanelaDeCadastro::mostrarBuffer()
{
    for (const auto &[campo, controle] : controles_) {
        // Filling a control must not look like a change by the operator: signals such as
        // textChanged and currentIndexChanged stay silent until the end of this loop turn.
        const QSignalBlocker bloqueio(controle);
        QString valor = cadastro_.valor(campo.coluna).toString();
        if (campo.tipo == CampoDaJanela::Data) {
            const QDate d = db::comoData(cadastro_.valor(campo.coluna));
            valor = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        } else if (campo.tipo == CampoDaJanela::DataHora) {
            const QDateTime d = db::comoDataHora(cadastro_.valor(campo.coluna));
            valor = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
        }
        if (auto *edit = qobject_cast<QLineEdit *>(controle))
            edit->setText(valor);
        else if (auto *combo = qobject_cast<QComboBox *>(controle))
            combo->setCurrentIndex(valor.isEmpty() ? -1 : combo->findData(valor));
    }
}

// Derives every enabled state from cadastro_ anew, so it has to run after anything that may change
// the register's state or current row.
void JanelaDeCadastro::atualizarTela()
{
    const bool navegando = cadastro_.estado() == Cadastro::Estado::Navegando;
    novo_->setEnabled(cadastro_.podeNovo());
    gravar_->setEnabled(cadastro_.podeGravar());
    cancelar_->setEnabled(cadastro_.podeCancelar());
    excluir_->setEnabled(cadastro_.podeExcluir());
    if (imprimir_)
        imprimir_->setEnabled(cadastro_.podeImprimir());
    // Moving to another row while one is being typed would lose it.
    grade_->setEnabled(navegando);
    navegador_->setEnabled(navegando);
    // While browsing, the fields need a current row: with an empty list atual() is -1 and they are
    // disabled. In the other states, such as a new record, they are open even without a row.
    for (const auto &[campo, controle] : controles_)
        controle->setEnabled(!navegando || cadastro_.atual() >= 0);

    const int atual = cadastro_.atual();
    QAbstractItemModel *m = grade_->model();
    // The grid's own row change does nothing when it already is the current row.
    if (atual >= 0 && atual < m->rowCount())
        grade_->selectionModel()->setCurrentIndex(m->index(atual, 0), QItemSelectionModel::ClearAndSelect
                                                                          | QItemSelectionModel::Rows);
    // Comes after the selection above, so that the navigator sees the grid's new row.
    navegador_->atualizar();
    telaAtualizada();
}

QFormLayout *JanelaDeCadastro::formularioDeManutencao() const
{
    return formulario_;
}

void JanelaDeCadastro::novo()
{
    if (!cadastro_.podeNovo())
        return;
    // The maintenance page has to be in front before the first field can take the focus below. If
    // no control has the name in campoInicial, the focus is left alone.
    paginas_->setCurrentWidget(manutencao_);
    cadastro_.novo();
    mostrarBuffer();
    atualizarTela();
    if (auto *inicial = findChild<QWidget *>(janela_.campoInicial))
        saida_.focar(inicial);
}

void JanelaDeCadastro::gravar()
{
    if (!cadastro_.podeGravar())
        return;
    // Dates are checked before anything is written, and the first bad one stops the save.
    // Returning without mostrarBuffer matters: digitado stored that date as empty, so a refresh
    // would wipe the text the operator has to correct.
    for (const auto &[campo, controle] : controles_)
        if (auto *edit = qobject_cast<QLineEdit *>(controle);
            edit && campo.tipo == CampoDaJanela::Data && !saida_.dataValida(edit, sessao_.dialogos()))
            return;
    try {
        gravarRegistro();
    } catch (const Recusa &r) {
        mostrarRecusa(r);
    }
    // Runs after a refusal too, so the fields show what cadastro_ holds once the attempt is over.
    mostrarBuffer();
    atualizarTela();
}

void JanelaDeCadastro::gravarRegistro()
{
    // A Recusa is not caught here; gravar shows it and then refreshes the window.
    cadastro_.gravar();
}

void JanelaDeCadastro::cancelar()
{
    if (!cadastro_.podeCancelar())
        return;
    cadastro_.cancelar();
    // Overwrites what was typed with the values cadastro_ holds after the cancel.
    mostrarBuffer();
    atualizarTela();
}

void JanelaDeCadastro::excluir()
{
    if (!cadastro_.podeExcluir())
        return;
    // The question is asked just for registers whose description calls for it; the others delete
    // at once.
    if (cadastro_.descricao().confirmaExclusao && !sessao_.dialogos().confirma(QStringLiteral("Confirma a exclusão ? ")))
        return;
    try {
        cadastro_.excluir();
    } catch (const Recusa &r) {
        mostrarRecusa(r);
        const MensagensDeCadastro &m = cadastro_.descricao().mensagens;
        // The second message follows only when the refusal's text is exactly exclusaoFalhou. Other
        // refusals show their own message alone.
        if (!m.exclusaoFalhouDepois.isEmpty() && r.mensagem() == m.exclusaoFalhou)
            sessao_.dialogos().mensagem(m.exclusaoFalhouDepois);
    }
    mostrarBuffer();
    atualizarTela();
}

}  // namespace ktrm
