#pragma once
// "Informar Ocorrências para Clientes & Venderes ": the unsent occurrence
// queue, Del to drop a row, and the sending of one notice per company.

#include "deliveries/avisos/avisos_de_ocorrencia.h"

#include <QWidget>

class QCloseEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace ktrm {

class Sessao;

class TForm_Email : public QWidget {
    Q_OBJECT

public:
    explicit TForm_Email(Sessao &sessao, QWidget *parent = nullptr);

    // Lists the whole unsent queue again.
    void carregar();
    void SpeedButton_EnviarClick();
    // Del on the grid's current row.
    void excluirLinhaAtual();

    const QList<LinhaDaFila> &linhas() const { return linhas_; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    // While a notice is on its way the window stays: closing it cancels.
    void closeEvent(QCloseEvent *evento) override;
    // At left 30, top 7 each time it is activated.
    void showEvent(QShowEvent *evento) override;

private:
    Sessao &sessao_;
    QList<LinhaDaFila> linhas_;
    QStandardItemModel *modelo_;
    QTableView *grade_;
    QLabel *informacao_;
    QWidget *enviando_;
    QProgressBar *progresso_;
    QPushButton *enviar_;
    QPushButton *sair_;
    QPushButton *cancelar_;
    net::SmtpClient *cliente_ = nullptr;   // while sending
};

}  // namespace ktrm
