#include "relacao_de_entrega.h"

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
#include "shell/sessao.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace ktrm {

namespace {

const QString Aberta = QStringLiteral("Aberta");

QString emData(const QDateTime &d) { return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

void selecionar(QTableView *g, int linha)
{
    if (linha < 0 || linha >= g->model()->rowCount())
        return;
    g->selectionModel()->setCurrentIndex(g->model()->index(linha, 0),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace

TForm_RelacaoDeEntrega::TForm_RelacaoDeEntrega(Sessao &sessao, QWidget *parent)
    : TForm_RelacaoDeEntrega(sessao, VarianteDaRelacao{}, parent)
{
}

TForm_RelacaoDeEntrega::TForm_RelacaoDeEntrega(Sessao &sessao, const VarianteDaRelacao &variante, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , saidaDeCampo_(*this)
    , variante_(variante)
    , pedidoDeSenha_(std::make_unique<TForm_Senha>(this))
{
    setObjectName(variante_.nome);
    setWindowTitle(variante_.titulo);
    // One print holder per list window; the first print takes the baskets out.
    auto *impressao = new TForm_RelacaoDeEntregaImpressao(sessao_, this);
    imprimirRelacao = [impressao](const QString &serie, const QString &numero, bool sintetico) {
        impressao->ImprimirComBaixaDeEstoque(serie, numero, sintetico ? QStringLiteral("S") : QStringLiteral("N"),
                                             TextosDaImpressaoDaSerie(serie));
    };
    auto *layout = new QVBoxLayout(this);

    auto *barra = new QHBoxLayout;
    SpeedButton_Imprimir = ui::botaoDaBarra(this, barra, "SpeedButton_Imprimir", QStringLiteral("&Impressão"));
    SpeedButton_Imprimir->setToolTip(QStringLiteral("Imprimir Relação de Entrega"));
    CheckBox_Sintetico = new QCheckBox(QStringLiteral("Sintético"), this);
    CheckBox_Sintetico->setObjectName(QStringLiteral("CheckBox_Sintetico"));
    barra->addWidget(CheckBox_Sintetico);
    if (variante_.cancela) {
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
    modeloDasFichas_ = new QStandardItemModel(0, 2, this);
    modeloDasFichas_->setHorizontalHeaderLabels({QStringLiteral("Ficha"), QStringLiteral("Nome")});

    PageControl_Entrega = new QTabWidget(this);
    PageControl_Entrega->setObjectName(QStringLiteral("PageControl_Entrega"));

    TabSheet_Consultar = new QWidget;
    TabSheet_Consultar->setObjectName(QStringLiteral("TabSheet_Consultar"));
    {
        auto *v = new QVBoxLayout(TabSheet_Consultar);
        auto *h = new QHBoxLayout;
        ComboBox_Acesso = new QComboBox(TabSheet_Consultar);
        ComboBox_Acesso->setObjectName(QStringLiteral("ComboBox_Acesso"));
        ComboBox_Acesso->addItems({QStringLiteral("Relacao de Entrega"), QStringLiteral("Data")});
        h->addWidget(ComboBox_Acesso);
        Label_Descricao = new QLabel(QStringLiteral("Relação de Entrega"), TabSheet_Consultar);
        Label_Descricao->setObjectName(QStringLiteral("Label_Descricao"));
        h->addWidget(Label_Descricao);
        MaskEdit_RelacaoEntrega = ui::campoDeTexto(TabSheet_Consultar, "MaskEdit_RelacaoEntrega");
        MaskEdit_RelacaoEntrega->setInputMask(QStringLiteral("000000;_"));
        h->addWidget(MaskEdit_RelacaoEntrega);
        DateTimePicker_Data = new QDateEdit(TabSheet_Consultar);
        DateTimePicker_Data->setObjectName(QStringLiteral("DateTimePicker_Data"));
        DateTimePicker_Data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        DateTimePicker_Data->setCalendarPopup(true);
        DateTimePicker_Data->setDate(sessao_.relogio().hoje());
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
    PageControl_Entrega->addTab(TabSheet_Consultar, variante_.paginaConsultar);

    TabSheet_Manutencao = new QWidget;
    TabSheet_Manutencao->setObjectName(QStringLiteral("TabSheet_Manutencao"));
    {
        auto *v = new QVBoxLayout(TabSheet_Manutencao);
        auto *nav = new QHBoxLayout;
        // Moves through the lists found (the search grid's rows).
        DBNavigator1 = new ui::Navegador(DBGrid_Usuario, TabSheet_Manutencao);
        DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
        nav->addWidget(DBNavigator1);
        nav->addSpacing(20);
        SpeedButton_Novo_Re = ui::botaoDaBarra(TabSheet_Manutencao, nav, "SpeedButton_Novo_Re", QStringLiteral("&Novo"));
        SpeedButton_Novo_Re->setToolTip(QStringLiteral("Nova Relação de entrega"));
        SpeedButton_Gravar_Re = ui::botaoDaBarra(TabSheet_Manutencao, nav, "SpeedButton_Gravar_Re", QStringLiteral("&Gravar"));
        SpeedButton_Gravar_Re->setToolTip(QStringLiteral("Confirma inclusões e alterações"));
        SpeedButton_Cancel_Re = ui::botaoDaBarra(TabSheet_Manutencao, nav, "SpeedButton_Cancel_Re", QStringLiteral("&Cancelar"));
        SpeedButton_Cancel_Re->setToolTip(QStringLiteral("Cancelar operações"));
        nav->addStretch(1);
        v->addLayout(nav);

        auto *g = new QGridLayout;
        const auto campo = [&](int linha, int coluna, const QString &rotulo, const char *nome, bool somenteLeitura,
                               int colunas = 1) {
            auto *c = ui::campoDeTexto(TabSheet_Manutencao, nome, somenteLeitura);
            auto *l = new QLabel(rotulo, TabSheet_Manutencao);
            l->setBuddy(c);
            g->addWidget(l, linha, coluna);
            g->addWidget(c, linha, coluna + 1, 1, colunas);
            return c;
        };
        DBEdit6 = campo(0, 0, QStringLiteral("Relação"), "DBEdit6", true);
        DBEdit_Placa = campo(0, 2, QStringLiteral("Placa"), "DBEdit_Placa", false);
        ui::emMaiusculas(DBEdit_Placa);
        ui::limitarCaracteres(DBEdit_Placa, 8);
        DBEdit8 = campo(0, 4, QStringLiteral("Emissão"), "DBEdit8", true);
        DBEdit9 = campo(1, 0, QStringLiteral("Motorista"), "DBEdit9", true, 3);
        ui::limitarCaracteres(DBEdit9, 60);
        DBEdit_Saida = campo(1, 4, QStringLiteral("Saída"), "DBEdit_Saida", false);
        ui::aplicarMascara(*DBEdit_Saida, QStringLiteral("99/99/9999"));
        DBEdit11 = campo(2, 0, QStringLiteral("Observações"), "DBEdit11", false, 5);
        ui::limitarCaracteres(DBEdit11, 255);
        DBEdit1 = campo(3, 0, QStringLiteral("Usuário"), "DBEdit1", true);
        if (variante_.mostraSituacao)
            DBEdit4 = campo(3, 2, QStringLiteral("Situação da RE"), "DBEdit4", true);
        DBEdit5 = campo(4, 0, QStringLiteral("Fichas"), "DBEdit5", true);
        DBEdit2 = campo(4, 2, QStringLiteral("Retornos"), "DBEdit2", true);
        DBEdit3 = campo(4, 4, QStringLiteral("A Retornar"), "DBEdit3", true);
        g->setColumnStretch(1, 1);
        v->addLayout(g);

        auto *entrada = new QHBoxLayout;
        ComboBox_AcessoRe = new QComboBox(TabSheet_Manutencao);
        ComboBox_AcessoRe->setObjectName(QStringLiteral("ComboBox_AcessoRe"));
        ComboBox_AcessoRe->addItems({QStringLiteral("Por Ficha"), QStringLiteral("Por Roteiro")});
        if (variante_.entradaPorBotao)
            ComboBox_AcessoRe->addItem(QStringLiteral("Por Codigo Barra"));
        entrada->addWidget(ComboBox_AcessoRe);
        Label_Re = new QLabel(QStringLiteral("Ficha"), TabSheet_Manutencao);
        Label_Re->setObjectName(QStringLiteral("Label_Re"));
        entrada->addWidget(Label_Re);
        if (variante_.entradaPorBotao) {
            entrada_ = ui::campoDeTexto(TabSheet_Manutencao, "Edit_Numero");
            entrada->addWidget(entrada_);
            BitBtn_Gravar_Ficha = ui::botaoDaBarra(TabSheet_Manutencao, entrada, "BitBtn_Gravar_Ficha",
                                                   QStringLiteral("Incluir &Ficha"));
        } else {
            entrada_ = ui::campoDeTexto(TabSheet_Manutencao, "RzEdit_Numero");
            ui::limitarCaracteres(entrada_, 12);
            entrada->addWidget(entrada_);
        }
        SpeedButton_Excluir_Ficha = ui::botaoDaBarra(TabSheet_Manutencao, entrada, "SpeedButton_Excluir_Ficha",
                                                     QStringLiteral("&Excluir Ficha"));
        entrada->addStretch(1);
        v->addLayout(entrada);

        auto *baixo = new QHBoxLayout;
        auto *fichas = new QVBoxLayout;
        DBGrid2 = ui::gradeDeConsulta(TabSheet_Manutencao, "DBGrid2", modeloDasFichas_);
        DBGrid2->installEventFilter(this);
        fichas->addWidget(DBGrid2, 1);
        DBNavigator_Manifesto = new ui::Navegador(DBGrid2, TabSheet_Manutencao);
        DBNavigator_Manifesto->setObjectName(QStringLiteral("DBNavigator_Manifesto"));
        for (const auto &[botao, dica] : {std::pair{"Primeiro", "Primeira ficha"}, std::pair{"Anterior", "Ficha anterior"},
                                          std::pair{"Proximo", "Próxima ficha"}, std::pair{"Ultimo", "Última ficha"}})
            DBNavigator_Manifesto->findChild<QToolButton *>(QString::fromLatin1(botao))->setToolTip(QString::fromUtf8(dica));
        fichas->addWidget(DBNavigator_Manifesto);
        baixo->addLayout(fichas, 1);
        if (variante_.painelDePesquisa) {
            auto *Panel_Pesquisa = new QGroupBox(QStringLiteral("Pesquisar Controle já Lançado na Relação ->"), TabSheet_Manutencao);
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
        v->addLayout(baixo, 1);
    }
    PageControl_Entrega->addTab(TabSheet_Manutencao, variante_.paginaManutencao);
    layout->addWidget(PageControl_Entrega);

    connect(SpeedButton2, &QPushButton::clicked, this, &QWidget::close);
    connect(SpeedButton_Imprimir, &QPushButton::clicked, this, &TForm_RelacaoDeEntrega::SpeedButton_ImprimirClick);
    if (SpeedButton_Cancelar)
        connect(SpeedButton_Cancelar, &QPushButton::clicked, this, &TForm_RelacaoDeEntrega::SpeedButton_CancelarClick);
    if (BitBtn_Gravar_Ficha)
        connect(BitBtn_Gravar_Ficha, &QPushButton::clicked, this, &TForm_RelacaoDeEntrega::BitBtn_Gravar_FichaClick);
    connect(ComboBox_Acesso, &QComboBox::currentIndexChanged, this, &TForm_RelacaoDeEntrega::ComboBox_AcessoChange);
    connect(SpeedButton_Ok, &QPushButton::clicked, this, &TForm_RelacaoDeEntrega::SpeedButton_OkClick);
    connect(SpeedButton_Novo_Re, &QPushButton::clicked, this, &TForm_RelacaoDeEntrega::SpeedButton_Novo_ReClick);
    connect(SpeedButton_Gravar_Re, &QPushButton::clicked, this, &TForm_RelacaoDeEntrega::SpeedButton_Gravar_ReClick);
    connect(SpeedButton_Cancel_Re, &QPushButton::clicked, this, &TForm_RelacaoDeEntrega::SpeedButton_Cancel_ReClick);
    connect(SpeedButton_Excluir_Ficha, &QPushButton::clicked, this, &TForm_RelacaoDeEntrega::SpeedButton_Excluir_FichaClick);
    connect(ComboBox_AcessoRe, &QComboBox::currentIndexChanged, this, &TForm_RelacaoDeEntrega::ComboBox_AcessoReChange);
    connect(entrada_, &QLineEdit::textChanged, this, &TForm_RelacaoDeEntrega::RzEdit_NumeroChange);
    // A number typed again is a new entry, even the one just handled.
    connect(entrada_, &QLineEdit::textEdited, this, [this] { tratado_.clear(); });
    if (variante_.painelDePesquisa) {
        connect(RzEdit_Controle, &QLineEdit::textChanged, this, &TForm_RelacaoDeEntrega::RzEdit_ControleChange);
        connect(RadioButton_Controle, &QRadioButton::clicked, this, &TForm_RelacaoDeEntrega::RadioButton_ControleClick);
        connect(RadioButton_Nome, &QRadioButton::clicked, this, &TForm_RelacaoDeEntrega::RadioButton_ControleClick);
        saidaDeCampo_.aoSair(RzEdit_Controle, [this] { RzEdit_ControleExit(); });
    }
    connect(PageControl_Entrega, &QTabWidget::currentChanged, this, [this] {
        if (!mostrando_)
            lerFichas();
        habilitar();
    });
    connect(DBGrid_Usuario->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                if (!mostrando_ && i.isValid() && estado_ == Estado::Navegando)
                    irPara(i.row());
            });
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { habilitar(); });
    // Typing in a head field of a shown list edits it.
    for (QLineEdit *c : {DBEdit_Placa, DBEdit_Saida, DBEdit11})
        connect(c, &QLineEdit::textEdited, this, [this] {
            if (estado_ == Estado::Navegando && !comecarEdicao())
                mostrarCabeca();
        });

    saidaDeCampo_.aoSair(MaskEdit_RelacaoEntrega, [this] { MaskEdit_RelacaoEntregaExit(); });
    saidaDeCampo_.aoSair(DBEdit_Placa, [this] { DBEdit_PlacaExit(); });
    saidaDeCampo_.aoSair(entrada_, [this] { RzEdit_NumeroExit(); });

    PageControl_Entrega->setCurrentWidget(TabSheet_Consultar);
    mostrarCabeca();
}

TForm_RelacaoDeEntrega::~TForm_RelacaoDeEntrega() = default;

void TForm_RelacaoDeEntrega::definirPedidoDeSenha(std::unique_ptr<PedidoDeSenha> pedido) { pedidoDeSenha_ = std::move(pedido); }

const CabecaDaRelacao *TForm_RelacaoDeEntrega::atual() const
{
    if (estado_ != Estado::Navegando)
        return &buffer_;
    return indice_ >= 0 && indice_ < lista_.size() ? &lista_[indice_] : nullptr;
}

void TForm_RelacaoDeEntrega::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Its place in the main window, moved left and shrunk where the area is
    // too small for it.
    if (auto *moldura = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        const QWidget *area = moldura->parentWidget();
        const QSize livre = area ? area->size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const int esquerda = qBound(0, livre.width() - moldura->width(), 57);
        moldura->move(esquerda, 4);
        moldura->resize(moldura->size().boundedTo(livre - QSize(esquerda, 4)));
    }
    if (variante_.focoAoAtivar && PageControl_Entrega->currentWidget() == TabSheet_Consultar)
        saidaDeCampo_.focar(MaskEdit_RelacaoEntrega);
}

bool TForm_RelacaoDeEntrega::eventFilter(QObject *objeto, QEvent *evento)
{
    // The operator goes on reading numbers: the grid sends the focus back.
    if (objeto == DBGrid2 && evento->type() == QEvent::FocusIn && entrada_->isEnabled())
        saidaDeCampo_.focar(entrada_);
    return QWidget::eventFilter(objeto, evento);
}

Relacao TForm_RelacaoDeEntrega::relacaoAtual() const
{
    const CabecaDaRelacao *c = atual();
    return c ? Relacao{c->serie, c->numero} : Relacao{};
}

QString TForm_RelacaoDeEntrega::controleAtual() const
{
    const int i = ui::linhaAtual(DBGrid2);
    return i >= 0 && i < fichas_.size() ? fichas_[i].controle : QString();
}

// Search ------------------------------------------------------------------

void TForm_RelacaoDeEntrega::ComboBox_AcessoChange()
{
    const bool porData = ComboBox_Acesso->currentIndex() == 1;
    Label_Descricao->setText(porData ? QStringLiteral("Data") : QStringLiteral("Relação de Entrega"));
    MaskEdit_RelacaoEntrega->setVisible(!porData);
    DateTimePicker_Data->setVisible(porData);
}

void TForm_RelacaoDeEntrega::MaskEdit_RelacaoEntregaExit()
{
    const QString texto = MaskEdit_RelacaoEntrega->text().trimmed();
    if (texto.isEmpty())
        return;
    MaskEdit_RelacaoEntrega->setText(IncrementaComZeros(texto, 0, 6));
    SpeedButton_OkClick();
}

void TForm_RelacaoDeEntrega::SpeedButton_OkClick()
{
    if (estado_ != Estado::Navegando)
        abandonar();
    const bool porData = ComboBox_Acesso->currentIndex() == 1;
    lista_ = porData ? BuscarRelacaoPorData(sessao_.banco(), DateTimePicker_Data->date())
                     : BuscarRelacaoPorNumero(sessao_.banco(), MaskEdit_RelacaoEntrega->text(), variante_.serie);
    mostrando_ = true;
    modeloDasRelacoes_->removeRows(0, modeloDasRelacoes_->rowCount());
    for (const CabecaDaRelacao &c : lista_)
        modeloDasRelacoes_->appendRow({new QStandardItem(c.numero), new QStandardItem(c.placa),
                                       new QStandardItem(emData(c.emissao)), new QStandardItem(emData(c.saida)),
                                       new QStandardItem(c.motorista)});
    mostrando_ = false;
    if (lista_.isEmpty()) {
        indice_ = -1;
        mostrarCabeca();
        sessao_.dialogos().mensagem(MensagemRelacaoNaoEncontrada);
        if (porData)
            saidaDeCampo_.focar(DateTimePicker_Data);
        else
            saidaDeCampo_.focar(MaskEdit_RelacaoEntrega);
        return;
    }
    irPara(0);
}

void TForm_RelacaoDeEntrega::irPara(int indice)
{
    indice_ = indice;
    canceladaAgora_ = false;
    mostrando_ = true;
    selecionar(DBGrid_Usuario, indice);
    mostrando_ = false;
    mostrarCabeca();
}

// Head ----------------------------------------------------------------------

void TForm_RelacaoDeEntrega::mostrarCabeca()
{
    const CabecaDaRelacao *c = atual();
    const CabecaDaRelacao vazia;
    const CabecaDaRelacao &m = c ? *c : vazia;
    DBEdit6->setText(m.numero);
    DBEdit_Placa->setText(m.placa);
    DBEdit8->setText(emData(m.emissao));
    DBEdit9->setText(m.motorista);
    DBEdit_Saida->setText(emData(m.saida));
    DBEdit11->setText(m.observacoes);
    DBEdit1->setText(m.login);
    if (DBEdit4)
        DBEdit4->setText(m.situacao);
    lerFichas();
}

CabecaDaRelacao TForm_RelacaoDeEntrega::doBuffer() const
{
    CabecaDaRelacao c = buffer_;
    c.placa = DBEdit_Placa->text().trimmed();
    const QDate saida = QDate::fromString(DBEdit_Saida->text(), QStringLiteral("dd/MM/yyyy"));
    if (saida.isValid())
        c.saida = QDateTime(saida, QTime(0, 0));
    c.observacoes = DBEdit11->text();
    return c;
}

bool TForm_RelacaoDeEntrega::comecarEdicao()
{
    if (indice_ < 0 || indice_ >= lista_.size())
        return false;
    // The state as it stands now, not as it was read.
    const auto lida = LerCabecaDaRelacao(sessao_.banco(), {lista_[indice_].serie, lista_[indice_].numero});
    if (!lida || lida->situacao != Aberta) {
        sessao_.dialogos().mensagem(MensagemRelacaoJaBaixada);
        return false;
    }
    buffer_ = *lida;
    placaConferida_ = lida->placa;
    estado_ = Estado::Editando;
    habilitar();
    return true;
}

void TForm_RelacaoDeEntrega::SpeedButton_Novo_ReClick()
{
    if (estado_ != Estado::Navegando)
        return;
    PageControl_Entrega->setCurrentWidget(TabSheet_Manutencao);
    // The number is taken now and stays taken if the list is abandoned.
    buffer_ = NovaCabeca(variante_.serie, ReservarNumeroDaRelacao(sessao_.banco(), variante_.serie),
                         sessao_.relogio().hoje(), sessao_.usuario().login);
    placaConferida_.clear();
    estado_ = Estado::Inserindo;
    mostrarCabeca();
    habilitar();
    saidaDeCampo_.focar(DBEdit_Placa);
}

void TForm_RelacaoDeEntrega::DBEdit_PlacaExit()
{
    if (estado_ == Estado::Navegando)
        return;
    conferirPlaca();
}

bool TForm_RelacaoDeEntrega::conferirPlaca()
{
    buffer_ = doBuffer();
    const QString placa = buffer_.placa;
    if (placa.isEmpty())
        return false;
    buffer_.motorista = MotoristaDaPlaca(sessao_.banco(), placa);
    DBEdit9->setText(buffer_.motorista);
    if (buffer_.motorista.isEmpty()) {
        sessao_.dialogos().mensagem(MensagemVeiculoNaoCadastrado);
        return false;
    }
    const ResultadoDaPlaca r = ConferirPlaca(sessao_, placa, {buffer_.serie, buffer_.numero}, variante_.isencao,
                                             [this] { return pedidoDeSenha_->pedir(); });
    for (const MensagemDaPlaca &m : r.mensagens) {
        if (m.atencao)
            sessao_.dialogos().aviso(m.texto);
        else
            sessao_.dialogos().mensagem(m.texto);
    }
    if (r.desfecho == DesfechoDaPlaca::Abandonar) {
        abandonar();
        return true;
    }
    if (r.observacoes) {
        buffer_.observacoes = *r.observacoes;
        DBEdit11->setText(buffer_.observacoes);
    }
    placaConferida_ = placa;
    if (r.desfecho == DesfechoDaPlaca::Gravar) {
        if (gravar(true))
            saidaDeCampo_.focar(DBEdit_Saida);
        return true;
    }
    return false;
}

bool TForm_RelacaoDeEntrega::gravar(bool liberada)
{
    const CabecaDaRelacao c = doBuffer();
    const bool nova = estado_ == Estado::Inserindo;
    try {
        if (nova)
            GravarNovaRelacao(sessao_.banco(), c, liberada);
        else
            GravarAlteracaoDaRelacao(sessao_.banco(), c, liberada);
    } catch (const OutraRelacaoDoVeiculo &) {
        // A list of this vehicle appeared since its checks: they run again.
        placaConferida_.clear();
        conferirPlaca();
        return false;
    } catch (const Recusa &r) {
        sessao_.dialogos().mensagem(r.mensagem());
        if (r.mensagem() == MensagemRelacaoJaBaixada)
            abandonar();
        return false;
    }
    const auto lida = LerCabecaDaRelacao(sessao_.banco(), {c.serie, c.numero});
    estado_ = Estado::Navegando;
    if (lida) {
        if (nova) {
            lista_.append(*lida);
            modeloDasRelacoes_->appendRow({new QStandardItem(lida->numero), new QStandardItem(lida->placa),
                                           new QStandardItem(emData(lida->emissao)), new QStandardItem(emData(lida->saida)),
                                           new QStandardItem(lida->motorista)});
            irPara(int(lista_.size()) - 1);
        } else {
            lista_[indice_] = *lida;
            irPara(indice_);
        }
    } else {
        mostrarCabeca();
    }
    habilitar();
    saidaDeCampo_.focar(entrada_);
    return true;
}

void TForm_RelacaoDeEntrega::abandonar()
{
    estado_ = Estado::Navegando;
    placaConferida_.clear();
    mostrarCabeca();
    habilitar();
}

void TForm_RelacaoDeEntrega::SpeedButton_Gravar_ReClick()
{
    if (estado_ == Estado::Navegando)
        return;
    // The checks leaving the plate would run, unless they already passed for it.
    if (doBuffer().placa != placaConferida_ && conferirPlaca())
        return;
    if (estado_ == Estado::Navegando)
        return;
    if (doBuffer().placa != placaConferida_)
        return;   // refused plate: the head stays for the operator
    gravar(false);
}

void TForm_RelacaoDeEntrega::SpeedButton_Cancel_ReClick() { abandonar(); }

// Records -------------------------------------------------------------------

void TForm_RelacaoDeEntrega::lerFichas()
{
    const Relacao r = relacaoAtual();
    fichas_.clear();
    contadores_ = {};
    if (estado_ != Estado::Inserindo && !r.numero.isEmpty()) {
        fichas_ = FichasDaRelacao(sessao_.banco(), r, RadioButton_Nome && RadioButton_Nome->isChecked());
        contadores_ = ContarRelacao(sessao_.banco(), r);
    }
    modeloDasFichas_->removeRows(0, modeloDasFichas_->rowCount());
    for (const FichaDaRelacao &f : fichas_)
        modeloDasFichas_->appendRow({new QStandardItem(f.controle), new QStandardItem(f.nome)});
    selecionar(DBGrid2, 0);
    DBEdit5->setText(QString::number(contadores_.fichas));
    DBEdit2->setText(QString::number(contadores_.retornos));
    DBEdit3->setText(QString::number(contadores_.aRetornar));
    habilitar();
}

void TForm_RelacaoDeEntrega::habilitar()
{
    const bool navegando = estado_ == Estado::Navegando;
    const CabecaDaRelacao *c = atual();
    const bool mostrada = navegando && c;
    const QString situacao = c ? c->situacao : QString();
    SpeedButton_Novo_Re->setEnabled(navegando);
    SpeedButton_Gravar_Re->setEnabled(!navegando);
    SpeedButton_Cancel_Re->setEnabled(!navegando);
    entrada_->setEnabled(mostrada && situacao != QLatin1String("Baixada"));
    if (BitBtn_Gravar_Ficha)
        BitBtn_Gravar_Ficha->setEnabled(entrada_->isEnabled());
    SpeedButton_Excluir_Ficha->setEnabled(mostrada && situacao == Aberta && contadores_.fichas > 0);
    SpeedButton_Imprimir->setEnabled(mostrada && contadores_.fichas > 0);
    if (SpeedButton_Cancelar)
        SpeedButton_Cancelar->setEnabled(mostrada && PageControl_Entrega->currentWidget() == TabSheet_Manutencao
                                         && contadores_.fichas > 0 && !canceladaAgora_);
    DBNavigator1->setEnabled(navegando);
    // The navigators follow the lists found and the records shown.
    DBNavigator1->atualizar();
    DBNavigator_Manifesto->atualizar();
}

void TForm_RelacaoDeEntrega::ComboBox_AcessoReChange()
{
    static const QStringList rotulos{QStringLiteral("Ficha"), QStringLiteral("Roteiro"), QStringLiteral("Codigo Barra")};
    Label_Re->setText(rotulos.value(ComboBox_AcessoRe->currentIndex(), rotulos.first()));
}

void TForm_RelacaoDeEntrega::RzEdit_NumeroExit()
{
    const QString texto = entrada_->text();
    const CabecaDaRelacao *c = atual();
    // What was handled (added or refused) is not handled again on leaving.
    if (texto.trimmed().isEmpty() || texto == tratado_ || !c || c->situacao == QLatin1String("Cancelada"))
        return;
    if (variante_.entradaPorBotao)
        return incluir(texto);
    // A 12-character text was handled as it was typed.
    if (texto.size() == 12)
        return;
    QString numero;
    try {
        PrepararEntrada(texto, numero, textos_);
    } catch (const Recusa &r) {
        sessao_.dialogos().mensagem(r.mensagem());
        saidaDeCampo_.focar(entrada_);
        return;
    }
    entrada_->setText(numero);   // the change adds it
}

void TForm_RelacaoDeEntrega::RzEdit_NumeroChange()
{
    if (!variante_.entradaPorBotao && entrada_->text().size() == 12)
        incluir(entrada_->text());
}

void TForm_RelacaoDeEntrega::BitBtn_Gravar_FichaClick()
{
    if (!entrada_->text().trimmed().isEmpty())
        incluir(entrada_->text());
}

void TForm_RelacaoDeEntrega::incluir(const QString &texto)
{
    const CabecaDaRelacao *c = atual();
    if (!c || estado_ != Estado::Navegando || c->situacao == QLatin1String("Cancelada"))
        return;
    const Relacao relacao{c->serie, c->numero};
    const Operador operador{sessao_.usuario().login, sessao_.relogio().hoje()};
    const int modo = ComboBox_AcessoRe->currentIndex();
    QString numero;
    QStringList recusas;
    bool limpar = false;
    bool bipar = false;
    try {
        const Entrada entrada = PrepararEntrada(texto, numero, textos_);
        if (variante_.entradaPorBotao)
            entrada_->setText(numero);
        if (entrada == Entrada::Zeros) {
            entrada_->clear();
            return;
        }
        if (modo == 1) {
            const RoteiroIncluido r = IncluirRoteiroNaRelacao(sessao_.banco(), operador, relacao, numero, textos_);
            entrada_->setText(r.roteiro);
            bipar = r.incluidas > 0;
            if (!r.puladas.isEmpty())
                recusas << TextoDasPuladas(r.puladas);
        } else {
            if (modo == 2)
                IncluirCodigoBarraNaRelacao(sessao_.banco(), operador, relacao, numero, textos_);
            else
                IncluirFichaNaRelacao(sessao_.banco(), operador, relacao, numero, textos_);
            bipar = variante_.entradaPorBotao;
        }
    } catch (const RecusaComAviso &r) {
        recusas << r.aviso() << r.mensagem();
        limpar = true;
    } catch (const Recusa &r) {
        recusas << r.mensagem();
        limpar = r.mensagem().startsWith(textos_.emOutraRelacao);
    }
    if (bipar)
        QApplication::beep();
    tratado_ = entrada_->text();
    if (!recusas.isEmpty())
        if (const QString estado = releerCabeca(); !estado.isEmpty())
            recusas << estado;
    lerFichas();
    for (const QString &recusa : recusas)
        sessao_.dialogos().mensagem(recusa);
    if (limpar)
        entrada_->clear();
    // The next number typed or read replaces this one.
    entrada_->selectAll();
    saidaDeCampo_.focar(entrada_);
}

void TForm_RelacaoDeEntrega::SpeedButton_Excluir_FichaClick()
{
    const QString controle = controleAtual();
    if (controle.isEmpty() || !sessao_.dialogos().confirma(variante_.confirmaExclusao))
        return;
    QString recusa;
    try {
        ExcluirFichaDaRelacao(sessao_.banco(), {sessao_.usuario().login, sessao_.relogio().hoje()}, relacaoAtual(),
                              controle, textos_);
    } catch (const Recusa &r) {
        recusa = r.mensagem();
        if (const QString estado = releerCabeca(); !estado.isEmpty())
            recusa += QLatin1Char('\n') + estado;
    }
    lerFichas();
    if (!recusa.isEmpty())
        sessao_.dialogos().mensagem(recusa);
}

QString TForm_RelacaoDeEntrega::releerCabeca()
{
    if (indice_ < 0 || indice_ >= lista_.size())
        return {};
    const CabecaDaRelacao antes = lista_[indice_];
    const auto lida = LerCabecaDaRelacao(sessao_.banco(), {antes.serie, antes.numero});
    if (!lida)
        return {};
    lista_[indice_] = *lida;
    mostrarCabeca();
    habilitar();
    if (lida->situacao == antes.situacao)
        return {};
    return QStringLiteral("A Relação de Entrega ") + lida->numero + QStringLiteral(" está ") + lida->situacao
           + QStringLiteral(" (alterada em outra estação).");
}

void TForm_RelacaoDeEntrega::SpeedButton_CancelarClick()
{
    if (!atual() || !sessao_.dialogos().confirma(QStringLiteral("Confirma o Cancelamento desta Relação de Entrega ? ")))
        return;
    const Relacao r = relacaoAtual();
    try {
        CancelarRelacao(sessao_.banco(), {sessao_.usuario().login, sessao_.relogio().hoje()}, r, textos_);
    } catch (const Recusa &e) {
        lerFichas();
        sessao_.dialogos().mensagem(e.mensagem());
        return;
    }
    QApplication::beep();
    if (const auto lida = LerCabecaDaRelacao(sessao_.banco(), r); lida && indice_ >= 0 && indice_ < lista_.size())
        lista_[indice_] = *lida;
    mostrarCabeca();
    sessao_.dialogos().mensagem(QStringLiteral("Relação de Entrega Cancelada com Sucesso..."));
    canceladaAgora_ = true;
    habilitar();
}

void TForm_RelacaoDeEntrega::SpeedButton_ImprimirClick()
{
    const Relacao r = relacaoAtual();
    if (r.numero.isEmpty() || !imprimirRelacao)
        return;
    imprimirRelacao(r.serie, r.numero, CheckBox_Sintetico->isChecked());
    if (const auto lida = LerCabecaDaRelacao(sessao_.banco(), r); lida && indice_ >= 0 && indice_ < lista_.size())
        lista_[indice_] = *lida;
    mostrarCabeca();
}

// Search panel --------------------------------------------------------------

void TForm_RelacaoDeEntrega::RzEdit_ControleChange()
{
    const QString texto = RzEdit_Controle->text();
    if (RadioButton_Controle->isChecked()) {
        if (texto.size() != 12)
            return;
        for (int i = 0; i < fichas_.size(); ++i)
            if (fichas_[i].controle.compare(texto, Qt::CaseInsensitive) == 0)
                return selecionar(DBGrid2, i);
        return;
    }
    if (texto.isEmpty())
        return;
    for (int i = 0; i < fichas_.size(); ++i)
        if (fichas_[i].nome.startsWith(texto, Qt::CaseInsensitive))
            return selecionar(DBGrid2, i);
}

void TForm_RelacaoDeEntrega::RzEdit_ControleExit()
{
    const QString texto = RzEdit_Controle->text().trimmed();
    if (!RadioButton_Controle->isChecked() || texto.isEmpty())
        return;
    try {
        RzEdit_Controle->setText(IncrementaComZeros(texto, 0, 12));
    } catch (const ErroDeConversao &) {
        sessao_.dialogos().mensagem(QStringLiteral("Utilize apnas Números quando quizer Consultar por Ficha!"));
        saidaDeCampo_.focar(RzEdit_Controle);
    }
}

void TForm_RelacaoDeEntrega::RadioButton_ControleClick()
{
    lerFichas();
    RzEdit_Controle->clear();
    saidaDeCampo_.focar(RzEdit_Controle);
}

}  // namespace ktrm
