#pragma once
// "Faturamento de Coletas": the pickups of a month, marked billed or not.

#include "faturamento.h"
#include "platform/ui/saida_de_campo.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ktrm {

class Sessao;

inline const QString MensagemSemDadosNoPeriodo = QStringLiteral("Não Consta dados para este período !");

class TForm_Faturado : public QWidget {
    Q_OBJECT

public:
    explicit TForm_Faturado(Sessao &sessao, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void carregar();
    // Loads the month and kind as they were last loaded.
    void recarregar();
    void faturar();
    void estornar();
    // The row's pre-check, the question and the guarded rule; true when the
    // mark was changed.
    bool mudarMarca(const QString &marca, const QString &jaEsta, const QString &pergunta,
                    void (*regra)(db::Banco &, const QString &), const QString &prefixoDoErro);
    // The current row shows the mark as it is stored now.
    void mostrarGuardado(int linha);
    int linhaAtual() const;
    void habilitar();

    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    db::ModeloDeLinhas coletas_;
    QString mesCarregado_;
    ConsultaDeFaturamento tipoCarregado_ = ConsultaDeFaturamento::Todos;
    QPushButton *sair_, *faturar_, *estorno_;
    QLineEdit *periodo_;
    QComboBox *tipo_;
    QTableView *grade_;
};

}  // namespace ktrm
