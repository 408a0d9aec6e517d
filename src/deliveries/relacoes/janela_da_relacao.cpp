/*
 * Runs a list window with two pages: one searches for delivery lists, the other shows the chosen
 * list's head, counters and records. The constructor builds the search page, and montarManutencao
 * must follow it to finish the second page and connect the signals. A search fills lista_ and its
 * grid in the same order, irPara stores the position in indice_, and mostrarCabeca writes the
 * shown head to the fields and has the records read. For an edit, doBuffer gathers the typed
 * values, conferirPlacaDaCabeca checks the plate and updates buffer_, and gravarCabeca saves and
 * turns refusals into results.
 */
#include "janela_da_relacao.h"

#include "deliveries/relacoes/baixa_na_impressao.h"
#include "deliveries/relacoes/relacao_de_entrega_impressao.h"
#include "deliveries/relacoes/verificacao_de_veiculo.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "platform/ui/mascara.h"
#include "senha.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"
#include "shell/recusa_na_janela.h"
#include "shell/sessao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

// Leaves the window half built: the page control is not yet in the layout, the maintenance page
// holds just its navigator and no signal is connected here. Both models are made first because the
// grids are created on top of them.
JanelaDaRelacao::JanelaDaRelacao(Sessao &sessao, const FormaDaJanelaDaRelacao &forma, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saidaDeCampo_(*this)
    , forma_(forma)
    , pedidoDeSenha_(std::make_unique<TForm_Senha>(this))
    // One print holder per list window; the first print takes the baskets out.
    , impressao_(new TForm_RelacaoDeEntregaImpressao(sessao, this))
{
    setObjectName(forma_.nome);
    setWindowTitle(forma_.titulo);
    auto *layout = new QVBoxLayout(this);

    auto *barra = new QHBoxLayout;
    SpeedButton_Imprimir = ui::botaoDaBarra(this, barra, "SpeedButton_Imprimir", QStringLiteral("&Impressão"));
    SpeedButton_Imprimir->setToolTip(QStringLiteral("Imprimir Relação de Entrega"));
    CheckBox_Sintetico = new QCheckBox(QStringLiteral("Sintético"), this);
    CheckBox_Sintetico->setObjectName(QStringLiteral("CheckBox_Sintetico"));
    barra->addWidget(CheckBox_Sintetico);
    // Without forma_.cancela this button is not created, so code that uses SpeedButton_Cancelar
    // has to allow for its absence.
    if (forma_.cancela) {
        SpeedButton_Cancelar = ui::botaoDaBarra(this, barra, "SpeedButton_Cancelar", QStringLiteral("Cane&lar"));
        SpeedButton_Cancelar->setToolTip(QStringLiteral("Cancela Relação de Entrega"));
    }
    barra->addStretch(1);
    SpeedButton2 = ui::botaoDaBarra(this, barra, "SpeedButton2", QStringLiteral("&Sair"));
    layout->addLayout(barra);

    modeloDasRelacoes_ = new QStandardItemModel(0, 5, this);
    modeloDasRelacoes_->setHorizontalHeaderLabels({QStringLiteral("RelacaoEntrega"), QStringLiteral("Placa"),
                                                   QStringLiteral("Emissao"), QStringLiteral("Saida"),
                                                   QStringLiteral("Motorista")});
    modeloDasFichas_ = new QStandardItemModel(0, int(forma_.colunasDasFichas.size()), this);
    // With forma_.painelDePesquisa on, these titles must start with the record and the name,
    // because RzEdit_ControleChange searches columns 0 and 1 by position.
    modeloDasFichas_->setHorizontalHeaderLabels(forma_.colunasDasFichas);

    PageControl_Entrega = new QTabWidget(this);
    PageControl_Entrega->setObjectName(QStringLiteral("PageControl_Entrega"));

    TabSheet_Consultar = new QWidget;
    TabSheet_Consultar->setObjectName(QStringLiteral("TabSheet_Consultar"));
    {
        auto *v = new QVBoxLayout(TabSheet_Consultar);
        auto *h = new QHBoxLayout;
        ComboBox_Acesso = new QComboBox(TabSheet_Consultar);
        ComboBox_Acesso->setObjectName(QStringLiteral("ComboBox_Acesso"));
        // The order counts: ComboBox_AcessoChange and SpeedButton_OkClick take index 1 to mean a
        // search by date.
        ComboBox_Acesso->addItems({QStringLiteral("Relacao de Entrega"), QStringLiteral("Data")});
        h->addWidget(ComboBox_Acesso);
        Label_Descricao = new QLabel(QStringLiteral("Relação de Entrega"), TabSheet_Consultar);
        Label_Descricao->setObjectName(QStringLiteral("Label_Descricao"));
        h->addWidget(Label_Descricao);
        MaskEdit_RelacaoEntrega = ui::campoDeTexto(TabSheet_Consultar, "MaskEdit_RelacaoEntrega");
        // Accepts up to six digits and requires none, so a short number can be typed and is padded
        // when the field is left.
        MaskEdit_RelacaoEntrega->setInputMask(QStringLiteral("000000;_"));
        h->addWidget(MaskEdit_RelacaoEntrega);
        DateTimePicker_Data = new QDateEdit(TabSheet_Consultar);
        DateTimePicker_Data->setObjectName(QStringLiteral("DateTimePicker_Data"));
        DateTimePicker_Data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        DateTimePicker_Data->setCalendarPopup(true);
        DateTimePicker_Data->setDate(sessao_.relogio().hoje());
        // Starts hidden because the combo box starts on index 0, the search by number;
        // ComboBox_AcessoChange swaps the two fields from then on.
        DateTimePicker_Data->hide();
        h->addWidget(DateTimePicker_Data);
        SpeedButton_Ok = new QPushButton(QStringLiteral("Ok"), TabSheet_Consultar);
        SpeedButton_Ok->setObjectName(QStringLiteral("SpeedButton_Ok"));
        h->addWidget(SpeedButton_Ok);
        h->addStretch(1);
        v->addLayout(h);
        DBGrid_Usuario = ui::gradeDeConsulta(TabSheet_Consultar, "DBGrid_Usuario", modeloDasRelacoes_);
        v->addWidget(DBGrid_Usuario);
    }
    PageControl_Entrega->addTab(TabSheet_Consultar, forma_.paginaConsultar);

    TabSheet_Manutencao = new QWidget;
    TabSheet_Manutencao->setObjectName(QStringLiteral("TabSheet_Manutencao"));
    // Held in a member because the page is still unfinished: montarManutencao appends the head
    // fields and the records to this same layout, below the navigator.
    manutencao_ = new QVBoxLayout(TabSheet_Manutencao);
    linhaDoNavegador_ = new QHBoxLayout;
    // Moves through the lists found (the search grid's rows).
    DBNavigator1 = new ui::Navegador(DBGrid_Usuario, TabSheet_Manutencao);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    linhaDoNavegador_->addWidget(DBNavigator1);
    manutencao_->addLayout(linhaDoNavegador_);
}

// Completes what the constructor began, and is meant to run once per window, since it creates the
// fields, adds the second page and makes the connections. The optional function receives the page
// and its layout at the moment when the head is in place and the records are not, so whatever it
// appends lands between the two.
void JanelaDaRelacao::montarManutencao(const std::function<void(QWidget *, QVBoxLayout *)> &entreCabecaEFichas)
{
    QWidget *pagina = TabSheet_Manutencao;
    auto *g = new QGridLayout;
    // The label goes in `coluna` and the field starts one column to its right. DBEdit9, placed at
    // column 0 with a span of 3, covers columns 1 to 3 and leaves column 4 free for the label of
    // the exit date.
    const auto campo = [&](int linha, int coluna, const QString &rotulo, const QString &nome, bool somenteLeitura,
                           int colunas = 1) {
        auto *c = ui::campoDeTexto(pagina, nome.toLatin1().constData(), somenteLeitura);
        auto *l = new QLabel(rotulo, pagina);
        l->setBuddy(c);
        g->addWidget(l, linha, coluna);
        g->addWidget(c, linha, coluna + 1, 1, colunas);
        return c;
    };
    DBEdit6 = campo(0, 0, QStringLiteral("Relação"), QStringLiteral("DBEdit6"), true);
    DBEdit_Placa = campo(0, 2, QStringLiteral("Placa"), QStringLiteral("DBEdit_Placa"), false);
    ui::emMaiusculas(DBEdit_Placa);
    ui::limitarCaracteres(DBEdit_Placa, 8);
    DBEdit8 = campo(0, 4, QStringLiteral("Emissão"), QStringLiteral("DBEdit8"), true);
    DBEdit9 = campo(1, 0, QStringLiteral("Motorista"), QStringLiteral("DBEdit9"), true, 3);
    ui::limitarCaracteres(DBEdit9, 60);
    DBEdit_Saida = campo(1, 4, QStringLiteral("Saída"), QStringLiteral("DBEdit_Saida"), false);
    ui::aplicarMascara(*DBEdit_Saida, ui::MascaraDeData);
    saidaDeCampo_.aoSairData(DBEdit_Saida, sessao_.dialogos());
    DBEdit11 = campo(2, 0, QStringLiteral("Observações"), QStringLiteral("DBEdit11"), false, 5);
    ui::limitarCaracteres(DBEdit11, 255);
    DBEdit1 = campo(3, 0, QStringLiteral("Usuário"), QStringLiteral("DBEdit1"), true);
    // A form that names no field gets none; mostrarCabeca tests campoDaSituacao_ before writing to
    // it for this reason.
    if (!forma_.campoDaSituacao.isEmpty())
        campoDaSituacao_ = campo(3, 2, forma_.rotuloDaSituacao, forma_.campoDaSituacao, true);
    DBEdit5 = campo(4, 0, QStringLiteral("Fichas"), QStringLiteral("DBEdit5"), true);
    DBEdit2 = campo(4, 2, QStringLiteral("Retornos"), QStringLiteral("DBEdit2"), true);
    DBEdit3 = campo(4, 4, QStringLiteral("A Retornar"), QStringLiteral("DBEdit3"), true);
    g->setColumnStretch(1, 1);
    manutencao_->addLayout(g);

    if (entreCabecaEFichas)
        entreCabecaEFichas(pagina, manutencao_);

    auto *baixo = new QHBoxLayout;
    auto *fichas = new QVBoxLayout;
    DBGrid2 = ui::gradeDeConsulta(pagina, "DBGrid2", modeloDasFichas_);
    // The grid's events reach this window's eventFilter before the grid handles them.
    DBGrid2->installEventFilter(this);
    fichas->addWidget(DBGrid2, 1);
    DBNavigator_Manifesto = new ui::Navegador(DBGrid2, pagina);
    DBNavigator_Manifesto->setObjectName(QStringLiteral("DBNavigator_Manifesto"));
    fichas->addWidget(DBNavigator_Manifesto);
    baixo->addLayout(fichas, 1);
    // The panel's widgets exist only under this flag, so the connections further down stand under
    // the same one.
    if (forma_.painelDePesquisa) {
        auto *Panel_Pesquisa = new QGroupBox(QStringLiteral("Pesquisar Controle já Lançado na Relação ->"), pagina);
        Panel_Pesquisa->setObjectName(QStringLiteral("Panel_Pesquisa"));
        auto *p = new QVBoxLayout(Panel_Pesquisa);
        RzEdit_Controle = ui::campoDeTexto(Panel_Pesquisa, "RzEdit_Controle");
        ui::emMaiusculas(RzEdit_Controle);
        ui::limitarCaracteres(RzEdit_Controle, 12);
        RzEdit_Controle->setToolTip(QStringLiteral("Digite aqui sua Pesquisa"));
        p->addWidget(RzEdit_Controle);
        p->addWidget(new QLabel(QStringLiteral("Pesquisar por"), Panel_Pesquisa));
        RadioButton_Controle = new QRadioButton(QStringLiteral("Ficha"), Panel_Pesquisa);
        RadioButton_Controle->setObjectName(QStringLiteral("RadioButton_Controle"));
        RadioButton_Controle->setChecked(true);
        RadioButton_Nome = new QRadioButton(QStringLiteral("Nome"), Panel_Pesquisa);
        RadioButton_Nome->setObjectName(QStringLiteral("RadioButton_Nome"));
        p->addWidget(RadioButton_Controle);
        p->addWidget(RadioButton_Nome);
        p->addStretch(1);
        baixo->addWidget(Panel_Pesquisa);
    }
    manutencao_->addLayout(baixo, 1);
    PageControl_Entrega->addTab(TabSheet_Manutencao, forma_.paginaManutencao);
    // The cast holds because the constructor installed a QVBoxLayout on this window. The page
    // control goes in below the button bar.
    static_cast<QBoxLayout *>(layout())->addWidget(PageControl_Entrega);

    connect(SpeedButton2, &QPushButton::clicked, this, &QWidget::close);
    connect(SpeedButton_Imprimir, &QPushButton::clicked, this, &JanelaDaRelacao::SpeedButton_ImprimirClick);
    connect(ComboBox_Acesso, &QComboBox::currentIndexChanged, this, &JanelaDaRelacao::ComboBox_AcessoChange);
    connect(SpeedButton_Ok, &QPushButton::clicked, this, &JanelaDaRelacao::SpeedButton_OkClick);
    if (forma_.painelDePesquisa) {
        connect(RzEdit_Controle, &QLineEdit::textChanged, this, &JanelaDaRelacao::RzEdit_ControleChange);
        // `clicked` rather than `toggled`: one choice by the operator runs the handler once, while
        // `toggled` would fire for both the button switched on and the one switched off.
        connect(RadioButton_Controle, &QRadioButton::clicked, this, &JanelaDaRelacao::RadioButton_ControleClick);
        connect(RadioButton_Nome, &QRadioButton::clicked, this, &JanelaDaRelacao::RadioButton_ControleClick);
        saidaDeCampo_.aoSair(RzEdit_Controle, [this] { RzEdit_ControleExit(); });
    }
    // Connected after both pages were added, so adding them does not reach this handler. A page
    // change made while mostrando_ is set skips reading the records, but the controls are still
    // brought up to date.
    connect(PageControl_Entrega, &QTabWidget::currentChanged, this, [this] {
        if (!mostrando_)
            lerFichas();
        habilitar();
    });
    // Typing in a head field of a shown list edits it.
    for (QLineEdit *c : {DBEdit_Placa, DBEdit_Saida, DBEdit11})
        connect(c, &QLineEdit::textEdited, this, [this] {
            // textEdited fires for typing and not for setText, so filling the fields in
            // mostrarCabeca does not start an edit. When comecarEdicao refuses, the typed
            // character is already in the field, and showing the head again removes it.
            if (!editandoCabeca() && !comecarEdicao())
                mostrarCabeca();
        });
    saidaDeCampo_.aoSair(MaskEdit_RelacaoEntrega, [this] { MaskEdit_RelacaoEntregaExit(); });
    saidaDeCampo_.aoSair(DBEdit_Placa, [this] { DBEdit_PlacaExit(); });

    PageControl_Entrega->setCurrentWidget(TabSheet_Consultar);
}

JanelaDaRelacao::~JanelaDaRelacao() = default;

// Takes ownership and destroys the previous request. The pointer must not be null:
// conferirPlacaDaCabeca calls through it without a test when a password is needed.
void JanelaDaRelacao::definirPedidoDeSenha(std::unique_ptr<PedidoDeSenha> pedido) { pedidoDeSenha_ = std::move(pedido); }

// A missing date becomes an empty text, so the fields and grid cells stay blank.
QString JanelaDaRelacao::emData(const QDateTime &d)
{
    return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Ignores a row outside the model, such as -1 or a position left over from a longer list.
// Otherwise it moves the current index and replaces the selection with that whole row in one step.
void JanelaDaRelacao::selecionarLinha(QTableView *grade, int linha)
{
    if (linha < 0 || linha >= grade->model()->rowCount())
        return;
    grade->selectionModel()->setCurrentIndex(grade->model()->index(linha, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The cells follow the column titles set in the constructor, and both must change together. The
// new items have no owner until the caller hands them to the model through appendRow or setItem.
QList<QStandardItem *> JanelaDaRelacao::linhaDaLista(const CabecaDaRelacao &c)
{
    return {new QStandardItem(c.numero), new QStandardItem(c.placa), new QStandardItem(emData(c.emissao)),
            new QStandardItem(emData(c.saida)), new QStandardItem(c.motorista)};
}

// Null when no list is selected, which is the state after an empty search. The pointer leads into
// lista_, so it must not be kept across a new search, which replaces the whole list.
const CabecaDaRelacao *JanelaDaRelacao::daLista() const
{
    return indice_ >= 0 && indice_ < lista_.size() ? &lista_[indice_] : nullptr;
}

// With no head shown the result has an empty series and number. The series comes from the head
// itself and not from forma_.serie, because a search by date can bring lists of either series.
Relacao JanelaDaRelacao::relacaoAtual() const
{
    const CabecaDaRelacao *c = cabecaMostrada();
    return c ? Relacao{c->serie, c->numero} : Relacao{};
}

void JanelaDaRelacao::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Its place in the main window, moved left and shrunk where the area is
    // too small for it.
    if (auto *moldura = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        const QWidget *area = moldura->parentWidget();
        const QSize livre = area ? area->size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // The left edge is 57 where there is room, less where there is not, and 0 at the least. In
        // an 800 x 600 area a frame of 780 x 620 goes to x = 20 and is cut to 780 x 596, the
        // height losing the 4 pixels of the top margin.
        const int esquerda = qBound(0, livre.width() - moldura->width(), 57);
        moldura->move(esquerda, 4);
        moldura->resize(moldura->size().boundedTo(livre - QSize(esquerda, 4)));
    }
    // The focus goes to the number field only while its page is in front.
    if (forma_.focoAoMostrar && PageControl_Entrega->currentWidget() == TabSheet_Consultar)
        saidaDeCampo_.focar(MaskEdit_RelacaoEntrega);
}

// The series chooses the texts of the print, so it has to be the list's own and not the window's
// default.
void JanelaDaRelacao::imprimirComBaixa(const QString &serie, const QString &numero, bool sintetico)
{
    impressao_->ImprimirComBaixaDeEstoque(serie, numero, sintetico ? QStringLiteral("S") : QStringLiteral("N"),
                                          TextosDaImpressaoDaSerie(serie));
}

// Search ------------------------------------------------------------------

void JanelaDaRelacao::ComboBox_AcessoChange()
{
    const bool porData = ComboBox_Acesso->currentIndex() == 1;
    Label_Descricao->setText(porData ? QStringLiteral("Data") : QStringLiteral("Relação de Entrega"));
    MaskEdit_RelacaoEntrega->setVisible(!porData);
    DateTimePicker_Data->setVisible(porData);
}

// Leaving a filled number field runs the search without a press of Ok. The number is padded to six
// digits first, 12 becoming 000012; an empty field does nothing, so the operator can pass through
// it.
void JanelaDaRelacao::MaskEdit_RelacaoEntregaExit()
{
    const QString texto = MaskEdit_RelacaoEntrega->text().trimmed();
    if (texto.isEmpty())
        return;
    MaskEdit_RelacaoEntrega->setText(IncrementaComZeros(texto, 0, 6));
    SpeedButton_OkClick();
}

void JanelaDaRelacao::SpeedButton_OkClick()
{
    // A false result from antesDeBuscar stops here, before lista_, the grid or the shown head has
    // been touched.
    if (!antesDeBuscar())
        return;
    const bool porData = ComboBox_Acesso->currentIndex() == 1;
    // The date search takes no series and returns lists of both, while the number search stays
    // within forma_.serie.
    lista_ = porData ? BuscarRelacaoPorData(sessao_.banco(), DateTimePicker_Data->date())
                     : BuscarRelacaoPorNumero(sessao_.banco(), MaskEdit_RelacaoEntrega->text(), forma_.serie);
    {
        // mostrando_ is raised while the rows are replaced, so that handlers testing it can tell
        // this from a move by the operator. The rollback restores the earlier value at the end of
        // the block, also when an exception leaves it.
        QScopedValueRollback mostrando(mostrando_, true);
        modeloDasRelacoes_->removeRows(0, modeloDasRelacoes_->rowCount());
        for (const CabecaDaRelacao &c : lista_)
            modeloDasRelacoes_->appendRow(linhaDaLista(c));
    }
    if (lista_.isEmpty()) {
        // The position is dropped and the head redrawn before the message appears, so the fields
        // do not go on showing a list that is no longer in lista_.
        indice_ = -1;
        mostrarCabeca();
        sessao_.dialogos().recusar(porData ? static_cast<QWidget *>(DateTimePicker_Data) : MaskEdit_RelacaoEntrega, MensagemRelacaoNaoEncontrada);
        return;
    }
    irPara(0);
}

// indice_ is set before the row is selected and the head is drawn, since daLista depends on it.
// The block ends before mostrarCabeca, so mostrando_ is back to its earlier value by the time the
// records are read. An index outside the list selects nothing and makes daLista return null.
void JanelaDaRelacao::irPara(int indice)
{
    indice_ = indice;
    {
        QScopedValueRollback mostrando(mostrando_, true);
        selecionarLinha(DBGrid_Usuario, indice);
    }
    mostrarCabeca();
}

// Head ----------------------------------------------------------------------

void JanelaDaRelacao::mostrarCabeca()
{
    const CabecaDaRelacao *c = cabecaMostrada();
    const CabecaDaRelacao vazia;
    // With no head to show, the default-constructed one stands in and blanks the fields through
    // the same lines. It is declared in this scope because `m` refers to it until the end.
    const CabecaDaRelacao &m = c ? *c : vazia;
    DBEdit6->setText(m.numero);
    DBEdit_Placa->setText(m.placa);
    DBEdit8->setText(emData(m.emissao));
    DBEdit9->setText(m.motorista);
    DBEdit_Saida->setText(emData(m.saida));
    DBEdit11->setText(m.observacoes);
    DBEdit1->setText(m.login);
    if (campoDaSituacao_)
        campoDaSituacao_->setText(m.situacao);
    // Comes last so that the records are read for the head just written to the fields.
    lerFichas();
}

// Starts from buffer_, so the values the operator cannot type, such as series, number, issue date
// and login, pass through unchanged. It changes nothing itself; the caller decides whether to
// store the result.
CabecaDaRelacao JanelaDaRelacao::doBuffer() const
{
    CabecaDaRelacao c = buffer_;
    c.placa = DBEdit_Placa->text().trimmed();
    const QDate saida = QDate::fromString(DBEdit_Saida->text(), QStringLiteral("dd/MM/yyyy"));
    // An incomplete or impossible date, such as 31/02, leaves the exit date of buffer_ as it was.
    // A valid one is stored with the time 00:00.
    if (saida.isValid())
        c.saida = QDateTime(saida, QTime(0, 0));
    c.observacoes = DBEdit11->text();
    return c;
}

std::optional<CabecaDaRelacao> JanelaDaRelacao::lerParaEditar()
{
    const CabecaDaRelacao *c = daLista();
    if (!c)
        return std::nullopt;
    // The state as it stands now, not as it was read.
    auto lida = LerCabecaDaRelacao(sessao_.banco(), {c->serie, c->numero});
    // A list that no longer exists gets the same message as one that has left "Aberta". This read
    // does not hold the list for the operator, which is why the save tests the state again.
    if (!lida || lida->situacao != QLatin1String("Aberta")) {
        sessao_.dialogos().mensagem(MensagemRelacaoJaBaixada);
        return std::nullopt;
    }
    return lida;
}

// Copies the fields into buffer_, then looks up the driver, then runs the vehicle checks, stopping
// at the first outcome that rules out the plate. `propria` names the list being edited so that it
// does not count as another open list of its own vehicle.
JanelaDaRelacao::Conferencia JanelaDaRelacao::conferirPlacaDaCabeca(const Relacao &propria, bool isencao)
{
    buffer_ = doBuffer();
    const QString placa = buffer_.placa;
    buffer_.motorista = MotoristaDaPlaca(sessao_.banco(), placa);
    DBEdit9->setText(buffer_.motorista);
    // An empty name is the only sign of an unknown plate. placaConferida_ keeps its earlier value
    // here, so the refused plate is not recorded as checked.
    if (buffer_.motorista.isEmpty()) {
        sessao_.dialogos().recusar(DBEdit_Placa, MensagemVeiculoNaoCadastrado);
        return Conferencia::SemVeiculo;
    }
    // The password request is passed as a function, so the dialog opens only if the checks call
    // for it, and the request in place at that moment is used.
    const ResultadoDaPlaca r = ConferirPlaca(sessao_, placa, propria, isencao, [this] { return pedidoDeSenha_->pedir(); });
    for (const MensagemDaPlaca &m : r.mensagens) {
        if (m.atencao)
            sessao_.dialogos().aviso(m.texto);
        else
            sessao_.dialogos().mensagem(m.texto);
    }
    // Tested after the messages were shown, so the operator learns the reason before the edit is
    // given up.
    if (r.desfecho == DesfechoDaPlaca::Abandonar) {
        abandonar();
        return Conferencia::Abandonada;
    }
    // The checks may supply new observations; they go to both buffer_ and the field, because a
    // later doBuffer reads the field and would otherwise bring the old text back.
    if (r.observacoes) {
        buffer_.observacoes = *r.observacoes;
        DBEdit11->setText(buffer_.observacoes);
    }
    // Reached only when the plate was accepted. gravarCabeca clears this mark when another list of
    // the vehicle turns up during the save.
    placaConferida_ = placa;
    return r.desfecho == DesfechoDaPlaca::Gravar ? Conferencia::Gravar : Conferencia::Conferida;
}

// Gravada is the only result that means the save went through; the others come from an exception
// and have already been reported or handled here, so the caller need not show a message again.
JanelaDaRelacao::Gravacao JanelaDaRelacao::gravarCabeca(const CabecaDaRelacao &c, bool nova, bool liberada)
{
    // The handlers go from the particular to the general. OutraRelacaoDoVeiculo is itself a
    // Recusa, so placed after that handler it would be caught there and the plate would not be
    // checked again.
    try {
        if (nova) {
            GravarNovaRelacao(sessao_.banco(), c, liberada);
        } else {
            // The head as the fields showed it before the operator typed.
            const CabecaDaRelacao *lida = daLista();
            GravarAlteracaoDaRelacao(sessao_.banco(), c, lida ? *lida : c, liberada);
        }
    } catch (const AlteradaEmOutraEstacao &r) {
        sessao_.dialogos().mensagem(r.mensagem());
        // What the typing would have overwritten is shown as it now stands.
        if (const auto agora = LerCabecaDaRelacao(sessao_.banco(), {c.serie, c.numero}); agora && daLista()) {
            // lista_ and the grid share one index, so both are replaced at the same position. If
            // the list is gone or no row is selected, neither is touched. setItem deletes the cell
            // it replaces.
            lista_[indice_] = *agora;
            const QList<QStandardItem *> itens = linhaDaLista(*agora);
            for (int i = 0; i < itens.size(); ++i)
                modeloDasRelacoes_->setItem(indice_, i, itens[i]);
        }
        // Runs after the row was refreshed, so a head redrawn from lista_ already has the other
        // workstation's values.
        abandonar();
        return Gravacao::Relida;
    } catch (const OutraRelacaoDoVeiculo &) {
        // A list of this vehicle appeared since its checks: they run again.
        placaConferida_.clear();
        // Reconferida does not mean saved: nothing was written, and a further save is needed even
        // if the plate passes this time.
        conferirPlaca();
        return Gravacao::Reconferida;
    } catch (const Recusa &r) {
        mostrarRecusa(sessao_.dialogos(), r, *this);
        // Once written off, the list cannot be changed by another try, so the edit ends. Other
        // refusals leave the typed values in place to be corrected. The test compares the whole
        // text, so a message with anything added to it would not match.
        if (r.mensagem() == MensagemRelacaoJaBaixada)
            abandonar();
        return Gravacao::Recusada;
    }
    return Gravacao::Gravada;
}

// Records -------------------------------------------------------------------

void JanelaDaRelacao::mostrarContadores()
{
    DBEdit5->setText(QString::number(contadores_.fichas));
    DBEdit2->setText(QString::number(contadores_.retornos));
    DBEdit3->setText(QString::number(contadores_.aRetornar));
}

// Search panel --------------------------------------------------------------

void JanelaDaRelacao::RzEdit_ControleChange()
{
    const QString texto = RzEdit_Controle->text();
    const bool porFicha = RadioButton_Controle->isChecked();
    // A record number is compared only when all 12 characters are there, so 11 do nothing. A name
    // is searched from its first letter on, at each change of the text.
    if (porFicha ? texto.size() != 12 : texto.isEmpty())
        return;
    // The grid's first two columns are the record and the name.
    for (int i = 0; i < modeloDasFichas_->rowCount(); ++i) {
        const bool achou = porFicha
                               ? modeloDasFichas_->index(i, 0).data().toString().compare(texto, Qt::CaseInsensitive) == 0
                               : modeloDasFichas_->index(i, 1).data().toString().startsWith(texto, Qt::CaseInsensitive);
        // Stops at the first match in grid order: with two names starting with MAR, the upper one
        // is selected. Without a match the current row stays.
        if (achou)
            return selecionarFicha(i);
    }
}

void JanelaDaRelacao::RzEdit_ControleExit()
{
    const QString texto = RzEdit_Controle->text().trimmed();
    if (!RadioButton_Controle->isChecked() || texto.isEmpty())
        return;
    try {
        // Changing the text fires textChanged, so RzEdit_ControleChange does the search: 123
        // becomes 000000000123, which has the 12 characters it waits for. A text that is not a
        // number raises the exception and stays in the field.
        RzEdit_Controle->setText(IncrementaComZeros(texto, 0, 12));
    } catch (const ErroDeConversao &) {
        sessao_.dialogos().recusar(RzEdit_Controle, QStringLiteral("Utilize apnas Números quando quizer Consultar por Ficha!"));
    }
}

void JanelaDaRelacao::RadioButton_ControleClick()
{
    lerFichas();
    // Clearing also fires textChanged, but an empty text makes RzEdit_ControleChange return in
    // both modes, so no row is selected by it.
    RzEdit_Controle->clear();
    saidaDeCampo_.focar(RzEdit_Controle);
}

}  // namespace ktrm
