/*
 * Lists the occurrences that still wait to be sent and mails them through the firm's account when
 * the operator asks. carregar() fills the list, the grid and the state of the send button
 * together, so a grid row and an item of linhas_ share one index; deleting and a failed sending
 * both end by calling it again. During a sending cliente_ points at a client that lives on the
 * stack of SpeedButton_EnviarClick. That pointer is how the cancel button and the closing of the
 * window reach the sending in progress.
 */
#include "email.h"

#include "platform/db/banco.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "platform/ui/posicao_na_area.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

void TForm_Email::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    ui::colocarNaAreaAoAtivar(*this, 30, 7);
}

TForm_Email::TForm_Email(Sessao &sessao, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
{
    setObjectName(QStringLiteral("Form_Email"));
    setWindowTitle(QStringLiteral("Informar Ocorrências para Clientes & Venderes "));
    auto *lembrete = new QLabel(QStringLiteral("Utilise a tecla <DEL> para escluir Ocorrências do Envio"), this);
    lembrete->setTextFormat(Qt::PlainText);
    informacao_ = new QLabel(this);
    informacao_->setObjectName(QStringLiteral("Panel_Informacao"));
    modelo_ = new QStandardItemModel(0, 6, this);
    modelo_->setHorizontalHeaderLabels({QStringLiteral("Ficha"), QStringLiteral("Nome"), QStringLiteral("Empresa"),
                                        QStringLiteral("Ocorrência"), QStringLiteral("Data"),
                                        QStringLiteral("Enviado")});
    grade_ = new QTableView(this);
    grade_->setObjectName(QStringLiteral("DBGrid2"));
    grade_->setModel(modelo_);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->verticalHeader()->hide();
    // The key press goes to the grid, not to this window, so Del is caught by a filter on the grid
    // before the table handles it.
    grade_->installEventFilter(this);
    ui::ajustarColunasAoConteudo(grade_);

    enviando_ = new QWidget(this);
    enviando_->setObjectName(QStringLiteral("Panel_Enviando"));
    progresso_ = new QProgressBar(enviando_);
    progresso_->setObjectName(QStringLiteral("ProgressBar_Progresso"));
    auto *le = new QHBoxLayout(enviando_);
    le->addWidget(new QLabel(QStringLiteral("Enviando..."), enviando_));
    le->addWidget(progresso_, 1);
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), enviando_);
    cancelar_->setObjectName(QStringLiteral("Button_Cancelar"));
    // cliente_ is null outside a sending, and a click then does nothing. During one, the click
    // arrives while SpeedButton_EnviarClick is still running further down the stack.
    connect(cancelar_, &QPushButton::clicked, this, [this] {
        if (cliente_)
            cliente_->cancel();
    });
    le->addWidget(cancelar_);
    enviando_->hide();

    enviar_ = new QPushButton(QStringLiteral("&Enviar"), this);
    enviar_->setObjectName(QStringLiteral("SpeedButton_Enviar"));
    connect(enviar_, &QPushButton::clicked, this, &TForm_Email::SpeedButton_EnviarClick);
    sair_ = new QPushButton(QStringLiteral("&Sair"), this);
    sair_->setObjectName(QStringLiteral("SpeedButton_Sair"));
    connect(sair_, &QPushButton::clicked, this, &QWidget::close);

    auto *topo = new QHBoxLayout;
    topo->addWidget(enviar_);
    topo->addWidget(sair_);
    topo->addWidget(lembrete, 1);
    auto *v = new QVBoxLayout(this);
    v->addLayout(topo);
    v->addWidget(informacao_);
    v->addWidget(grade_, 1);
    v->addWidget(enviando_);
    resize(760, 420);

    // Comes last because carregar() writes to the grid, the label and the send button made above.
    carregar();
    if (linhas_.isEmpty())
        sessao_.dialogos().mensagem(QStringLiteral("Não há Ocorrências para ser Enviada!"));
}

void TForm_Email::carregar()
{
    linhas_ = CarregarFilaNaoEnviada(sessao_.banco());
    modelo_->setRowCount(0);
    for (const LinhaDaFila &l : linhas_) {
        // A time of exactly midnight is taken as a date without a time: 05/03 at 00:00:00 shows
        // the day alone, 05/03 at 14:30 shows "14:30:00" after it. An invalid date shows as blank.
        const QString data = !l.dataDaOcorrencia.isValid() ? QString()
                             : l.dataDaOcorrencia.time() == QTime(0, 0)
                                 ? l.dataDaOcorrencia.toString(QStringLiteral("dd/MM/yyyy"))
                                 : l.dataDaOcorrencia.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        QList<QStandardItem *> itens;
        for (const QString &t : {l.ficha, l.nome, l.razaoSocial, l.descricao, data, l.enviado})
            itens << new QStandardItem(t);
        // The model takes ownership of the items, so they are not deleted here.
        modelo_->appendRow(itens);
    }
    if (!linhas_.isEmpty())
        grade_->selectRow(0);
    informacao_->setText(linhas_.isEmpty() ? QStringLiteral("Não há Ocorrências para ser Enviada!") : QString());
    enviar_->setEnabled(!linhas_.isEmpty());
}

bool TForm_Email::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == grade_ && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Delete) {
        excluirLinhaAtual();
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

// Closing while cliente_ is set would end the window under a sending that still uses its widgets.
// The close is therefore refused and turned into a cancel; the operator closes again once the
// sending has returned.
void TForm_Email::closeEvent(QCloseEvent *evento)
{
    if (cliente_) {
        cliente_->cancel();
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
}

void TForm_Email::excluirLinhaAtual()
{
    const int linha = ui::linhaAtual(grade_);
    // Without a current row there is nothing to delete, and the upper bound keeps the index inside
    // linhas_.
    if (linha < 0 || linha >= linhas_.size())
        return;
    if (!sessao_.dialogos().confirma(QStringLiteral("Confirma a Exclusão desta Ocorrência?")))
        return;
    // The error text is kept until the list has been reloaded, so the message appears over the
    // current queue.
    QString falha;
    try {
        // The row is identified by its sequencial and not by its position in the grid.
        ExcluirDaFila(sessao_.banco(), linhas_[linha].sequencial);
    } catch (const Recusa &r) {
        falha = r.mensagem();
    } catch (const db::ErroBanco &e) {
        falha = QStringLiteral("Houve um Erro na tentativa de Escluir esta Ocorrência...\n") + e.textoDoServidor();
    }
    // Sent or deleted meanwhile: the list shows the queue as it is now.
    carregar();
    if (!falha.isEmpty())
        sessao_.dialogos().erro(falha);
}

// Runs the whole sending before it returns. The send button is not enabled again here: after a
// failure carregar() does that if rows remain, and after a success the window closes.
void TForm_Email::SpeedButton_EnviarClick()
{
    enviar_->setEnabled(false);
    sair_->setEnabled(false);
    enviando_->show();
    cancelar_->setEnabled(true);
    cancelar_->setFocus();
    ResultadoDosAvisos r;
    {
        // Each message goes out on a thread of its own: the window paints and
        // hears "Cancelar" meanwhile. The queue is read and marked here, on
        // the connection's own thread, and only for accepted messages.
        net::SmtpClient cliente(LerContaDeEmail(sessao_).servidor);
        cliente_ = &cliente;
        try {
            r = EnviarAvisos(
                sessao_, [&](const net::MailMessage &m) { return net::sendInBackground(cliente, m); },
                [this](int feitas, int total) {
                    // A range of 0 to 0 turns a QProgressBar into a busy indicator, so a total of
                    // 0 is shown as 0 to 1.
                    progresso_->setRange(0, qMax(total, 1));
                    progresso_->setValue(feitas);
                });
        } catch (const db::ErroBanco &e) {
            // A database error becomes an ordinary failed result, so it follows the same path
            // below as a refused message.
            r.situacao = ResultadoDosAvisos::FalhaAoMarcar;
            r.mensagem = QStringLiteral("Houve um Erro ao tentar enviar os e-mails!\n") + e.textoDoServidor();
        }
        // Cleared before the client leaves its scope, so neither the cancel button nor
        // closeEvent() can reach a destroyed object. The close() further down also depends on it:
        // with cliente_ still set, closeEvent() would refuse.
        cliente_ = nullptr;
        cliente.close();
    }
    enviando_->hide();
    sair_->setEnabled(true);
    if (r.ok()) {
        sessao_.dialogos().mensagem(r.mensagem);
        close();
        return;
    }
    // Part of the queue may have been sent before the failure; the reload shows what is left to
    // try again.
    carregar();
    sessao_.dialogos().erro(r.mensagem);
}

}  // namespace ktrm
