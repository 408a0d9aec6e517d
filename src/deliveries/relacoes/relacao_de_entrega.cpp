/*
 * Runs the delivery list window on top of JanelaDaRelacao: editing a list's head, and adding,
 * removing, cancelling and printing. While estado_ is Inserindo or Editando the head lives in
 * buffer_ and records cannot be added; in Navegando the head comes from the lists found, kept in
 * lista_ at indice_. The rules that write throw Recusa, which the handlers turn into message boxes
 * after reading the records again. Every change of state, head or counters has to be followed by
 * habilitar, which alone decides what the operator can press.
 */
#include "relacao_de_entrega.h"

#include "deliveries/relacoes/verificacao_de_veiculo.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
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

// A free function taking the variant as argument because the base constructor needs the result
// before variante_ is initialised.
FormaDaJanelaDaRelacao formaDa(const VarianteDaRelacao &v)
{
    FormaDaJanelaDaRelacao f;
    f.nome = v.nome;
    f.titulo = v.titulo;
    f.paginaConsultar = v.paginaConsultar;
    f.paginaManutencao = v.paginaManutencao;
    f.serie = v.serie;
    f.colunasDasFichas = {QStringLiteral("Ficha"), QStringLiteral("Nome")};
    f.cancela = v.cancela;
    if (v.mostraSituacao) {
        f.rotuloDaSituacao = QStringLiteral("Situação da RE");
        f.campoDaSituacao = QStringLiteral("DBEdit4");
    }
    f.painelDePesquisa = v.painelDePesquisa;
    f.focoAoMostrar = v.focoAoAtivar;
    return f;
}

}  // namespace

TForm_RelacaoDeEntrega::TForm_RelacaoDeEntrega(Sessao &sessao, QWidget *parent)
    : TForm_RelacaoDeEntrega(sessao, VarianteDaRelacao{}, parent)
{
}

TForm_RelacaoDeEntrega::TForm_RelacaoDeEntrega(Sessao &sessao, const VarianteDaRelacao &variante, QWidget *parent)
    : JanelaDaRelacao(sessao, formaDa(variante), parent)
    , variante_(variante)
{
    // Held as a replaceable function; SpeedButton_ImprimirClick does nothing when it is empty.
    imprimirRelacao = [this](const QString &serie, const QString &numero, bool sintetico) {
        imprimirComBaixa(serie, numero, sintetico);
    };

    QWidget *pagina = TabSheet_Manutencao;
    linhaDoNavegador_->addSpacing(20);
    SpeedButton_Novo_Re = ui::botaoDaBarra(pagina, linhaDoNavegador_, "SpeedButton_Novo_Re", QStringLiteral("&Novo"));
    SpeedButton_Novo_Re->setToolTip(QStringLiteral("Nova Relação de entrega"));
    SpeedButton_Gravar_Re = ui::botaoDaBarra(pagina, linhaDoNavegador_, "SpeedButton_Gravar_Re", QStringLiteral("&Gravar"));
    SpeedButton_Gravar_Re->setToolTip(QStringLiteral("Confirma inclusões e alterações"));
    SpeedButton_Cancel_Re = ui::botaoDaBarra(pagina, linhaDoNavegador_, "SpeedButton_Cancel_Re", QStringLiteral("&Cancelar"));
    SpeedButton_Cancel_Re->setToolTip(QStringLiteral("Cancelar operações"));
    linhaDoNavegador_->addStretch(1);

    montarManutencao([this](QWidget *pagina, QVBoxLayout *v) {
        auto *entrada = new QHBoxLayout;
        ComboBox_AcessoRe = new QComboBox(pagina);
        ComboBox_AcessoRe->setObjectName(QStringLiteral("ComboBox_AcessoRe"));
        // The positions matter: incluir and ComboBox_AcessoReChange read the index as 0 record, 1
        // route, 2 bar code. The bar code is added last and only with the button variant, so the
        // first two keep their positions in both.
        ComboBox_AcessoRe->addItems({QStringLiteral("Por Ficha"), QStringLiteral("Por Roteiro")});
        if (variante_.entradaPorBotao)
            ComboBox_AcessoRe->addItem(QStringLiteral("Por Codigo Barra"));
        entrada->addWidget(ComboBox_AcessoRe);
        Label_Re = new QLabel(QStringLiteral("Ficha"), pagina);
        Label_Re->setObjectName(QStringLiteral("Label_Re"));
        entrada->addWidget(Label_Re);
        if (variante_.entradaPorBotao) {
            entrada_ = ui::campoDeTexto(pagina, "Edit_Numero");
            entrada->addWidget(entrada_);
            BitBtn_Gravar_Ficha = ui::botaoDaBarra(pagina, entrada, "BitBtn_Gravar_Ficha", QStringLiteral("Incluir &Ficha"));
        } else {
            entrada_ = ui::campoDeTexto(pagina, "RzEdit_Numero");
            // Without a button the twelfth character is the signal to add, so the field must not
            // take a longer text: RzEdit_NumeroChange tests for exactly 12.
            ui::limitarCaracteres(entrada_, 12);
            entrada->addWidget(entrada_);
        }
        SpeedButton_Excluir_Ficha = ui::botaoDaBarra(pagina, entrada, "SpeedButton_Excluir_Ficha",
                                                     QStringLiteral("&Excluir Ficha"));
        entrada->addStretch(1);
        v->addLayout(entrada);
    });
    // The buttons are found by object name and used without a null check, so renaming one in the
    // navigator breaks this loop. The tips hold accented letters and therefore go through
    // fromUtf8.
    for (const auto &[botao, dica] : {std::pair{"Primeiro", "Primeira ficha"}, std::pair{"Anterior", "Ficha anterior"},
                                      std::pair{"Proximo", "Próxima ficha"}, std::pair{"Ultimo", "Última ficha"}})
        DBNavigator_Manifesto->findChild<QToolButton *>(QString::fromLatin1(botao))->setToolTip(QString::fromUtf8(dica));

    if (SpeedButton_Cancelar)
        connect(SpeedButton_Cancelar, &QPushButton::clicked, this, &TForm_RelacaoDeEntrega::SpeedButton_CancelarClick);
    if (BitBtn_Gravar_Ficha)
        connect(BitBtn_Gravar_Ficha, &QPushButton::clicked, this, &TForm_RelacaoDeEntrega::BitBtn_Gravar_FichaClick);
    connect(SpeedButton_Novo_Re, &QPushButton::clicked, this, &TForm_RelacaoDeEntrega::SpeedButton_Novo_ReClick);
    connect(SpeedButton_Gravar_Re, &QPushButton::clicked, this, &TForm_RelacaoDeEntrega::SpeedButton_Gravar_ReClick);
    connect(SpeedButton_Cancel_Re, &QPushButton::clicked, this, &TForm_RelacaoDeEntrega::SpeedButton_Cancel_ReClick);
    connect(SpeedButton_Excluir_Ficha, &QPushButton::clicked, this, &TForm_RelacaoDeEntrega::SpeedButton_Excluir_FichaClick);
    connect(ComboBox_AcessoRe, &QComboBox::currentIndexChanged, this, &TForm_RelacaoDeEntrega::ComboBox_AcessoReChange);
    // textChanged also fires for setText, and RzEdit_NumeroExit relies on that to pass on a padded
    // number. textEdited fires only for the operator's own typing, so the setText calls in incluir
    // do not clear tratado_.
    connect(entrada_, &QLineEdit::textChanged, this, &TForm_RelacaoDeEntrega::RzEdit_NumeroChange);
    // A number typed again is a new entry, even the one just handled.
    connect(entrada_, &QLineEdit::textEdited, this, [this] { tratado_.clear(); });
    // Picking another list is ignored while a head is being edited, so buffer_ is not swapped for
    // another list halfway through.
    connect(DBGrid_Usuario->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                if (!mostrando_ && i.isValid() && estado_ == Estado::Navegando)
                    irPara(i.row());
            });
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { habilitar(); });
    saidaDeCampo_.aoSair(entrada_, [this] { RzEdit_NumeroExit(); });

    // Comes last, once the widgets that lerFichas and habilitar use without a null check have been
    // created.
    mostrarCabeca();
}

TForm_RelacaoDeEntrega::~TForm_RelacaoDeEntrega() = default;

// The head that the rest of the window works on: the one in edit, or else the one browsed. It can
// be null when browsing, so callers test it first.
const CabecaDaRelacao *TForm_RelacaoDeEntrega::atual() const
{
    if (estado_ != Estado::Navegando)
        return &buffer_;
    return daLista();
}

bool TForm_RelacaoDeEntrega::eventFilter(QObject *objeto, QEvent *evento)
{
    // The operator goes on reading numbers: the grid sends the focus back.
    if (objeto == DBGrid2 && evento->type() == QEvent::FocusIn && entrada_->isEnabled())
        saidaDeCampo_.focar(entrada_);
    return QWidget::eventFilter(objeto, evento);
}

QString TForm_RelacaoDeEntrega::controleAtual() const
{
    const int i = ui::linhaAtual(DBGrid2);
    // lerFichas fills the grid in the order of fichas_, so the grid row serves as the index. No
    // current row gives an empty text, which SpeedButton_Excluir_FichaClick takes as nothing to
    // remove.
    return i >= 0 && i < fichas_.size() ? fichas_[i].controle : QString();
}

bool TForm_RelacaoDeEntrega::antesDeBuscar()
{
    // A search replaces the lists found, so a head still in edit is dropped first, without a
    // question. The search itself is not held back.
    if (estado_ != Estado::Navegando)
        abandonar();
    return true;
}

void TForm_RelacaoDeEntrega::irPara(int indice)
{
    // The flag belongs to the list just cancelled; moving to any row releases the cancel button
    // again for habilitar to judge.
    canceladaAgora_ = false;
    JanelaDaRelacao::irPara(indice);
}

// Head ----------------------------------------------------------------------

bool TForm_RelacaoDeEntrega::comecarEdicao()
{
    const auto lida = lerParaEditar();
    if (!lida)
        return false;
    buffer_ = *lida;
    // The stored plate counts as already checked: saving a head whose plate was not touched skips
    // conferirPlaca.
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
    // No plate has passed yet. A plate left empty equals this empty value, so
    // SpeedButton_Gravar_ReClick goes straight on to gravar for it.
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

// Returns true when the check has settled the matter and the caller must stop, false when the head
// is still the operator's to save. An empty plate is not checked and gives false.
bool TForm_RelacaoDeEntrega::conferirPlaca()
{
    buffer_ = doBuffer();
    if (buffer_.placa.isEmpty())
        return false;
    switch (conferirPlacaDaCabeca({buffer_.serie, buffer_.numero}, variante_.isencao)) {
    case Conferencia::SemVeiculo:
    case Conferencia::Conferida:
        return false;
    case Conferencia::Abandonada:
        return true;
    case Conferencia::Gravar:
        // Returns true even when gravar fails, so SpeedButton_Gravar_ReClick does not try a second
        // save. On success gravar has put the focus on the record entry, and it is moved from
        // there to the departure field.
        if (gravar(true))
            saidaDeCampo_.focar(DBEdit_Saida);
        return true;
    }
    return false;
}

// The flag tells gravarCabeca whether the plate check already cleared the save: true from
// conferirPlaca, false from the save button. A bad date or any result but Gravada returns before
// the state changes, leaving the head in edit.
bool TForm_RelacaoDeEntrega::gravar(bool liberada)
{
    if (!saidaDeCampo_.dataValida(DBEdit_Saida, sessao_.dialogos()))
        return false;
    const CabecaDaRelacao c = doBuffer();
    // Read before estado_ goes back to Navegando, since the choice between appending and replacing
    // below still depends on it.
    const bool nova = estado_ == Estado::Inserindo;
    if (gravarCabeca(c, nova, liberada) != Gravacao::Gravada)
        return false;
    const auto lida = LerCabecaDaRelacao(sessao_.banco(), {c.serie, c.numero});
    // Must precede irPara and mostrarCabeca: until then atual() would still give buffer_ instead
    // of the head just read back.
    estado_ = Estado::Navegando;
    if (lida) {
        if (nova) {
            // List and model grow together so that a row keeps the same index in both. With two
            // lists found, the new one becomes the third and irPara gets 3 - 1 = 2.
            lista_.append(*lida);
            modeloDasRelacoes_->appendRow(linhaDaLista(*lida));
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
    // The state goes first, so that atual() gives the browsed head again to the calls below and
    // the contents of buffer_ no longer count.
    estado_ = Estado::Navegando;
    placaConferida_.clear();
    mostrarCabeca();
    habilitar();
}

// An unchanged plate equals placaConferida_ and goes directly to gravar. A changed one passes
// through conferirPlaca, which may save or abandon the head itself; the state and the plate are
// therefore looked at again before saving here.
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
    // A list being inserted has no stored head yet, so nothing is queried and the grid and
    // counters stay empty.
    if (estado_ != Estado::Inserindo && !r.numero.isEmpty()) {
        // The radio button may not exist yet, in which case the order is by record number.
        fichas_ = FichasDaRelacao(sessao_.banco(), r, RadioButton_Nome && RadioButton_Nome->isChecked());
        contadores_ = ContarRelacao(sessao_.banco(), r);
    }
    modeloDasFichas_->removeRows(0, modeloDasFichas_->rowCount());
    for (const FichaDaRelacao &f : fichas_)
        modeloDasFichas_->appendRow({new QStandardItem(f.controle), new QStandardItem(f.nome)});
    selecionarLinha(DBGrid2, 0);
    mostrarContadores();
    // Needs the new contadores_: removing, printing and cancelling are enabled by its count of
    // records.
    habilitar();
}

// Works everything out afresh from estado_, the head and contadores_, so it can be called at any
// time and as often as needed. Without a head, or during an edit, the entry and all list actions
// are off.
void TForm_RelacaoDeEntrega::habilitar()
{
    const bool navegando = estado_ == Estado::Navegando;
    const CabecaDaRelacao *c = atual();
    const bool mostrada = navegando && c;
    const QString situacao = c ? c->situacao : QString();
    SpeedButton_Novo_Re->setEnabled(navegando);
    SpeedButton_Gravar_Re->setEnabled(!navegando);
    SpeedButton_Cancel_Re->setEnabled(!navegando);
    // Entry stays open on any state but "Baixada", while removal below requires "Aberta". For
    // "Cancelada" the field is enabled, but RzEdit_NumeroExit and incluir return without adding.
    entrada_->setEnabled(mostrada && situacao != QLatin1String("Baixada"));
    if (BitBtn_Gravar_Ficha)
        BitBtn_Gravar_Ficha->setEnabled(entrada_->isEnabled());
    SpeedButton_Excluir_Ficha->setEnabled(mostrada && situacao == Aberta && contadores_.fichas > 0);
    SpeedButton_Imprimir->setEnabled(mostrada && contadores_.fichas > 0);
    if (SpeedButton_Cancelar)
        SpeedButton_Cancelar->setEnabled(mostrada && PageControl_Entrega->currentWidget() == TabSheet_Manutencao
                                         && contadores_.fichas > 0 && !canceladaAgora_);
    // Turned off during an edit so that the operator cannot step to another list with a head
    // unsaved.
    DBNavigator1->setEnabled(navegando);
    // The navigators follow the lists found and the records shown.
    DBNavigator1->atualizar();
    DBNavigator_Manifesto->atualizar();
}

void TForm_RelacaoDeEntrega::ComboBox_AcessoReChange()
{
    static const QStringList rotulos{QStringLiteral("Ficha"), QStringLiteral("Roteiro"), QStringLiteral("Codigo Barra")};
    // Same order as the combo box items; an index outside the list, such as -1 for no choice,
    // falls back to "Ficha".
    Label_Re->setText(rotulos.value(ComboBox_AcessoRe->currentIndex(), rotulos.first()));
}

void TForm_RelacaoDeEntrega::RzEdit_NumeroExit()
{
    const QString texto = entrada_->text();
    const CabecaDaRelacao *c = atual();
    // What was handled (added or refused) is not handled again on leaving.
    if (texto.trimmed().isEmpty() || texto == tratado_ || !c || c->situacao == QLatin1String("Cancelada"))
        return;
    // With the button variant a text of any length goes to incluir, because typing alone does not
    // add anything there.
    if (variante_.entradaPorBotao)
        return incluir(texto);
    // A 12-character text was handled as it was typed.
    if (texto.size() == 12)
        return;
    QString numero;
    try {
        // The returned Entrada is not needed here: "0" becomes twelve zeros, reaches incluir
        // through the text change and is cleared there. In the same way "123" becomes
        // "000000000123" and is added.
        PrepararEntrada(texto, numero, textos_);
    } catch (const Recusa &r) {
        sessao_.dialogos().recusar(entrada_, r.mensagem());
        return;
    }
    entrada_->setText(numero);   // the change adds it
}

void TForm_RelacaoDeEntrega::RzEdit_NumeroChange()
{
    // Texts of other lengths are ignored, so the clear() and the 6-digit route number that incluir
    // puts in the field do not start another add.
    if (!variante_.entradaPorBotao && entrada_->text().size() == 12)
        incluir(entrada_->text());
}

void TForm_RelacaoDeEntrega::BitBtn_Gravar_FichaClick()
{
    if (!entrada_->text().trimmed().isEmpty())
        incluir(entrada_->text());
}

// Tries the add, gathers the refusals instead of showing them at once, then reads the records
// again and only afterwards opens the boxes. The operator thus sees the current list behind each
// message. Twelve zeros leave early, with the field cleared and nothing read.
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
            // A route beeps in both variants once at least one record went in, even if others were
            // skipped. A single record beeps only in the button variant.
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
        // Only a record found on another list empties the field; after other refusals the number
        // stays for the operator to correct.
        limpar = r.mensagem().startsWith(textos_.emOutraRelacao);
    }
    if (bipar)
        QApplication::beep();
    // Set before any box opens: a box takes the focus from the field, and RzEdit_NumeroExit would
    // otherwise handle the same text a second time.
    tratado_ = entrada_->text();
    // A refusal may come from a change made at another workstation, so the head is read again and
    // a new state is told as one more box.
    if (!recusas.isEmpty())
        if (const QString estado = releerCabeca(); !estado.isEmpty())
            recusas << estado;
    lerFichas();
    for (const QString &recusa : recusas)
        sessao_.dialogos().mensagem(recusa);
    if (limpar)
        entrada_->clear();
    // The next number typed or read replaces this one.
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
        // The change of state goes into the same box, on its own line, unlike in incluir where it
        // gets a box to itself.
        if (const QString estado = releerCabeca(); !estado.isEmpty())
            recusa += QLatin1Char('\n') + estado;
    }
    // Read again after a refusal too, since the record may have left the list in the meantime.
    lerFichas();
    if (!recusa.isEmpty())
        sessao_.dialogos().mensagem(recusa);
}

// Refreshes the browsed head from the database and returns a sentence only when its state differs
// from the one shown before. The result is empty when no list is current, the head is gone or the
// state is the same.
QString TForm_RelacaoDeEntrega::releerCabeca()
{
    if (indice_ < 0 || indice_ >= lista_.size())
        return {};
    // A copy, not a reference: the entry is overwritten below, before the two states are compared.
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
    // Set before habilitar, which then keeps the cancel button off for this list until irPara
    // moves to a row.
    canceladaAgora_ = true;
    habilitar();
}

void TForm_RelacaoDeEntrega::SpeedButton_ImprimirClick()
{
    const Relacao r = relacaoAtual();
    if (r.numero.isEmpty() || !imprimirRelacao)
        return;
    imprimirRelacao(r.serie, r.numero, CheckBox_Sintetico->isChecked());
    // imprimirRelacao reports nothing back, so the head is read again after every call and shows
    // whatever state printing left it in.
    if (const auto lida = LerCabecaDaRelacao(sessao_.banco(), r); lida && indice_ >= 0 && indice_ < lista_.size())
        lista_[indice_] = *lida;
    mostrarCabeca();
}

void TForm_RelacaoDeEntrega::selecionarFicha(int linha) { selecionarLinha(DBGrid2, linha); }

}  // namespace ktrm
