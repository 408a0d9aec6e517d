/*
 * Lets the operator pick a company, shows its active periods and employees, and generates the
 * records of the chosen period in one run. Leaving the company field starts the lookup, which ends
 * in abrirEmpresa or fecharEmpresa; these two set the company, the period list and the grid
 * together, so the three always belong to the same company. The period index and the grid's row
 * count then decide which buttons are enabled. During a run a flag keeps the window open and
 * blocks a second run, and afterwards the grid is loaded again.
 */
#include "ficha_cadastro_automatico.h"

#include "emissao_de_fichas.h"
#include "gerar_fichas_automaticas.h"
#include "platform/db/banco.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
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
// These captions are also the state of the search mode: the lookup compares the label's text with
// PorCodigo, so the label must hold one of these two constants and nothing else.
const QString PorCodigo = QStringLiteral("Código da empresa");
const QString PorFantasia = QStringLiteral("Fantasia");
}  // namespace

TForm_FichaCadastroAutomatico::TForm_FichaCadastroAutomatico(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saidaDeCampo_(*this)
{
    setObjectName(QStringLiteral("Form_FichaCadastroAutomatico"));
    setWindowTitle(QStringLiteral("Geração de fichas automático"));
    auto *layout = new QVBoxLayout(this);

    auto *acesso = new QGridLayout;
    Label_Empresa = new QLabel(PorFantasia, this);
    Label_Empresa->setObjectName(QStringLiteral("Label_Empresa"));
    Edit_Empresa = ui::campoDeTexto(this, "Edit_Empresa");
    ui::emMaiusculas(Edit_Empresa);
    Label_Empresa->setBuddy(Edit_Empresa);
    acesso->addWidget(Label_Empresa, 0, 0);
    acesso->addWidget(Edit_Empresa, 0, 1, 1, 3);
    // The caption of the label chooses how the company is looked up.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const auto &[nome, texto, legenda] :
         {std::tuple{"Acessoporcdigodaempresa1", "     Acesso por código da empresa", PorCodigo},
          std::tuple{"Acessopornomefantasia1", "     Acesso por nome fantasia", PorFantasia}}) {
        auto *acao = new QAction(QString::fromUtf8(texto), this);
        acao->setObjectName(QString::fromLatin1(nome));
        // Only the caption changes here; the new mode takes effect at the next lookup, and a
        // company already open stays open.
        connect(acao, &QAction::triggered, this, [this, legenda] { Label_Empresa->setText(legenda); });
        addAction(acao);
    }
    const auto somenteLeitura = [this](const char *nome) { return ui::campoDeTexto(this, nome, true); };
    mesDeReferencia_ = somenteLeitura("DBEdit_MesDeReferencia");
    entregaInicial_ = somenteLeitura("DBEdit_DataEntregaInicial");
    entregaFinal_ = somenteLeitura("DBEdit_DataEntregaFinal");
    nomeDaCesta_ = somenteLeitura("DBEdit_NomeDaCesta");
    acesso->addWidget(new QLabel(QStringLiteral("Mes referência"), this), 1, 0);
    acesso->addWidget(mesDeReferencia_, 1, 1);
    acesso->addWidget(new QLabel(QStringLiteral("Período entrega"), this), 2, 0);
    acesso->addWidget(entregaInicial_, 2, 1);
    acesso->addWidget(entregaFinal_, 2, 2);
    acesso->addWidget(new QLabel(QStringLiteral("Nome da cesta"), this), 3, 0);
    acesso->addWidget(nomeDaCesta_, 3, 1, 1, 2);
    anterior_ = new QToolButton(this);
    anterior_->setObjectName(QStringLiteral("DBNavigator1_Prior"));
    anterior_->setArrowType(Qt::LeftArrow);
    proximo_ = new QToolButton(this);
    proximo_->setObjectName(QStringLiteral("DBNavigator1_Next"));
    proximo_->setArrowType(Qt::RightArrow);
    auto *navegador = new QHBoxLayout;
    navegador->addWidget(anterior_);
    navegador->addWidget(proximo_);
    acesso->addLayout(navegador, 3, 3);
    layout->addLayout(acesso);

    usuarios_ = new db::ModeloDeLinhas(
        QList<db::ColunaDoModelo>{{QStringLiteral("Usuario"), QStringLiteral("Usuário")},
                                  {QStringLiteral("Registro")},
                                  {QStringLiteral("Nome")},
                                  {QStringLiteral("Pagina"), QStringLiteral("Página")},
                                  {QStringLiteral("QuantidadeDeFichas"), QStringLiteral("Fichas"), db::ColunaDoModelo::Numero}},
        this);
    grade_ = new QTableView(this);
    grade_->setObjectName(QStringLiteral("DBGrid_Usuario"));
    grade_->setModel(usuarios_);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(grade_, 1);

    auto *total = new QHBoxLayout;
    Label_Usuarios = new QLabel(QStringLiteral("Total de Usuários"), this);
    Label_Usuarios->setObjectName(QStringLiteral("Label_Usuarios"));
    RxCalcEdit_Usuarios = somenteLeitura("RxCalcEdit_Usuarios");
    RxCalcEdit_Usuarios->setToolTip(QStringLiteral("Usuários ativos"));
    total->addWidget(Label_Usuarios);
    total->addWidget(RxCalcEdit_Usuarios);
    total->addStretch(1);
    BitBtn_Ok = new QPushButton(QStringLiteral("Gerar Fichas"), this);
    BitBtn_Ok->setObjectName(QStringLiteral("BitBtn_Ok"));
    BitBtn1 = new QPushButton(QStringLiteral("&Close"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    total->addWidget(BitBtn_Ok);
    total->addWidget(BitBtn1);
    layout->addLayout(total);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    layout->addWidget(ProgressBar);
    Panel_Resumo = new QWidget(this);
    Panel_Resumo->setObjectName(QStringLiteral("Panel_Resumo"));
    auto *resumo = new QFormLayout(Panel_Resumo);
    RxCalcEdit_FichasLancadas = somenteLeitura("RxCalcEdit_FichasLancadas");
    RxCalcEdit_FichasLancadas->setToolTip(QStringLiteral("Total de Fichas com lancamento efetuado"));
    RxCalcEdit_FichasRecusadas = somenteLeitura("RxCalcEdit_FichasRecusadas");
    RxCalcEdit_FichasRecusadas->setToolTip(QStringLiteral("Total de fichas não lançadas"));
    resumo->addRow(QStringLiteral("Fichas lançadas"), RxCalcEdit_FichasLancadas);
    resumo->addRow(QStringLiteral("Fichas recusadas"), RxCalcEdit_FichasRecusadas);
    layout->addWidget(Panel_Resumo);
    // Hidden until the first run shows them; nothing hides them again, so the last run's counts
    // stay in view.
    ProgressBar->hide();
    Panel_Resumo->hide();

    saidaDeCampo_.aoSair(Edit_Empresa, [this] { Edit_EmpresaExit(); });
    // Prior moves up the list and Next moves down it. With three periods the window opens at index
    // 0, where Next is disabled, and Prior leads to 1 and then 2.
    connect(anterior_, &QToolButton::clicked, this, [this] {
        if (periodo_ + 1 < periodos_.size()) {
            ++periodo_;
            mostrarPeriodo();
        }
    });
    connect(proximo_, &QToolButton::clicked, this, [this] {
        if (periodo_ > 0) {
            --periodo_;
            mostrarPeriodo();
        }
    });
    connect(BitBtn_Ok, &QPushButton::clicked, this, &TForm_FichaCadastroAutomatico::BitBtn_OkClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    // Puts the window in its empty state. It must come after the controls and the model are
    // created, because it writes to them.
    fecharEmpresa();
}

// Runs at every show, since the MDI frame is not yet the parent while the constructor runs. The
// focus goes through saidaDeCampo_ so that moving it triggers no company lookup.
void TForm_FichaCadastroAutomatico::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (auto *moldura = qobject_cast<QMdiSubWindow *>(parentWidget()))
        moldura->move(45, 13);
    saidaDeCampo_.focar(Edit_Empresa);
}

void TForm_FichaCadastroAutomatico::closeEvent(QCloseEvent *evento)
{
    // A run goes to its end: the window stays until it is over.
    if (gerando_)
        evento->ignore();
    else
        QWidget::closeEvent(evento);
}

// Looks up the typed text by code or by trade name, according to the label's caption. No match
// clears the field and closes the company, one match opens it at once, and several are offered in
// a list. Blank text looks nothing up and leaves the window as it is.
void TForm_FichaCadastroAutomatico::Edit_EmpresaExit()
{
    const QString texto = Edit_Empresa->text();
    if (texto.trimmed().isEmpty())
        return;
    const QList<QVariantList> empresas =
        EmpresasDaFicha(sessao_.banco(), Label_Empresa->text() == PorCodigo, texto);
    if (empresas.isEmpty()) {
        sessao_.dialogos().mensagem(QStringLiteral("Empresa não encontrada"));
        Edit_Empresa->clear();
        fecharEmpresa();
        // The focus returns only after the message is closed and the field is cleared, so the
        // operator can type a new company straight away.
        saidaDeCampo_.focar(Edit_Empresa);
        return;
    }
    // Stays 0 for a single match, which needs no list.
    int escolhida = 0;
    if (empresas.size() > 1) {
        db::ModeloDeLinhas lista(QStringList{QStringLiteral("Empresa"), QStringLiteral("Fantasia"),
                                             QStringLiteral("RazaoSocial")});
        lista.definirLinhas(empresas);
        ui::Escolha escolha(QStringLiteral("Empresa"), this);
        escolha.setObjectName(QStringLiteral("Form_FichaCadastroAutomaticoEmpresa"));
        escolha.grade()->setObjectName(QStringLiteral("DBGrid_Empresa"));
        escolha.definirModelo(&lista);
        const std::optional<int> linha = escolha.escolherEntreResultados();
        // Giving up the choice closes the company shown before, so no run can start for it by
        // mistake.
        if (!linha) {
            fecharEmpresa();
            return;
        }
        escolhida = *linha;
    }
    Edit_Empresa->setText(empresas.at(escolhida).at(1).toString());
    // Column 0 of a result row is the company's code and column 1 its trade name; the rest of the
    // window works with the code.
    abrirEmpresa(empresas.at(escolhida).at(0).toString());
}

// empresa_ has to be set before usuariosMudaram, which uses it to query the forecast, and the grid
// has to be loaded before it too, because it looks at the row count.
void TForm_FichaCadastroAutomatico::abrirEmpresa(const QString &codigo)
{
    empresa_ = codigo;
    periodos_ = PeriodosAtivos(sessao_.banco(), codigo);
    // -1 stands for no period; otherwise the first one in the list is shown.
    periodo_ = periodos_.isEmpty() ? -1 : 0;
    mostrarPeriodo();
    CarregarUsuariosAtivos(sessao_.banco(), codigo, *usuarios_);
    grade_->resizeColumnsToContents();
    usuariosMudaram();
}

// The counterpart of abrirEmpresa. The emptied grid makes usuariosMudaram disable the generate
// button and skip its query, so it works without a company.
void TForm_FichaCadastroAutomatico::fecharEmpresa()
{
    empresa_.clear();
    periodos_.clear();
    periodo_ = -1;
    mostrarPeriodo();
    usuarios_->definirLinhas({});
    usuariosMudaram();
}

void TForm_FichaCadastroAutomatico::mostrarPeriodo()
{
    // Without a period a default one is shown, which leaves the date fields blank, as invalid
    // dates become empty text.
    const PeriodoAtivo p = periodo_ >= 0 ? periodos_.at(periodo_) : PeriodoAtivo{};
    const auto data = [](const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    mesDeReferencia_->setText(p.mesDeReferencia);
    entregaInicial_->setText(data(p.entregaInicial));
    entregaFinal_->setText(data(p.entregaFinal));
    nomeDaCesta_->setText(p.nomeDaCesta);
    // With no period, periodo_ is -1 and the list is empty: 0 < 0 and -1 > 0 are both false, so
    // both arrows are disabled.
    anterior_->setEnabled(periodo_ + 1 < periodos_.size());
    proximo_->setEnabled(periodo_ > 0);
}

// Call it after each change of the grid's rows. It ties the total and the generate button to
// whether there are employees, and asks the database for the forecast only when there are.
void TForm_FichaCadastroAutomatico::usuariosMudaram()
{
    const bool vazia = usuarios_->rowCount() == 0;
    Label_Usuarios->setVisible(!vazia);
    RxCalcEdit_Usuarios->setVisible(!vazia);
    BitBtn_Ok->setEnabled(!vazia);
    RxCalcEdit_Usuarios->setText(vazia ? QString() : QString::number(PrevisaoDeFichas(sessao_.banco(), empresa_)));
}

// Runs the generation for the period on display and reports the result. A refusal, a database
// error and an interruption named in the result all end up in one message, so the steps that
// release the window are the same for each.
void TForm_FichaCadastroAutomatico::BitBtn_OkClick()
{
    if (empresa_.isEmpty() || gerando_)
        return;
    // The button depends on the employees alone, so a company that has employees but no active
    // period gets this far.
    if (periodo_ < 0) {
        sessao_.dialogos().mensagem(MensagemEmpresaSemPeriodoAtivo);
        return;
    }
    // Set before the run, because its progress callback processes events: closeEvent refuses to
    // close the window while this is true.
    gerando_ = true;
    BitBtn_Ok->setEnabled(false);
    Edit_Empresa->setEnabled(false);
    Panel_Resumo->show();
    ProgressBar->show();
    ProgressBar->setRange(0, usuarios_->rowCount());
    ProgressBar->setValue(0);
    RxCalcEdit_FichasLancadas->setText(QStringLiteral("0"));
    RxCalcEdit_FichasRecusadas->setText(QStringLiteral("0"));
    QString mensagem;
    ResultadoDaGeracao resultado;
    try {
        resultado = GerarFichasAutomaticas(sessao_.banco(), empresa_, periodos_.at(periodo_).codigo,
                                           sessao_.usuario().login, sessao_.relogio().hoje(),
                                           [this](int feitos, int total) {
                                               // The bar starts with the grid's row count as its
                                               // maximum, and the run's own total replaces it at
                                               // each step.
                                               ProgressBar->setMaximum(total);
                                               ProgressBar->setValue(feitos);
                                               // Painted, but no click or key gets through meanwhile.
                                               QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                           });
        mensagem = resultado.interrupcao;
    } catch (const Recusa &r) {
        mensagem = r.mensagem();
    } catch (const db::ErroBanco &e) {
        mensagem = e.textoDoServidor();
    }
    // After an exception the assignment never took place, so these show the counts of a newly
    // constructed result, not those reached before the error.
    RxCalcEdit_FichasLancadas->setText(QString::number(resultado.lancadas));
    RxCalcEdit_FichasRecusadas->setText(QString::number(resultado.recusadas));
    gerando_ = false;
    Edit_Empresa->setEnabled(true);
    // The employees' counts went back to zero.
    CarregarUsuariosAtivos(sessao_.banco(), empresa_, *usuarios_);
    // Also enables the generate button again, if the reloaded grid has rows.
    usuariosMudaram();
    // Shown last, when the window is already usable and up to date behind the message.
    if (!mensagem.isEmpty())
        sessao_.dialogos().mensagem(mensagem);
}

}  // namespace ktrm
