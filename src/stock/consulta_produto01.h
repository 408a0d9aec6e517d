#pragma once
// The basket picker: the operator picks one basket type among those that the
// calling window's own search found. The list is the caller's; each caller
// keeps its own instance. Also the basket search the stock windows share,
// and the entry window of one basket type's movement built on it.

#include "platform/ui/escolha.h"
#include "platform/ui/saida_de_campo.h"

#include <functional>
#include <optional>

class QFormLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace ktrm {

class Sessao;

class TForm_ConsultaProduto01 : public ui::Escolha {
    Q_OBJECT

public:
    explicit TForm_ConsultaProduto01(QWidget *parent = nullptr);

    // The caller's basket search: a model with the columns CodigoDaCesta,
    // Descricao and Ativo (others are not shown).
    void definirFonte(QAbstractItemModel *consultaProduto);

    // The row of the caller's search that was picked. One basket is taken
    // without asking; an empty search, Cancel or closing the window is no choice.
    std::optional<int> escolherProduto();
};

struct CestaEscolhida {
    QString codigo;
    QString descricao;
    double saldo = 0;
};

// The basket search of the stock windows: the active basket types whose
// description starts with the typed text, the picker when more than one.
class BuscaDeCesta {
public:
    BuscaDeCesta(Sessao &sessao, QWidget *janela);

    // "Produto não encontrado!" when nothing matches; no choice then or on Cancel.
    std::optional<CestaEscolhida> buscar(const QString &texto);

    db::ModeloDeLinhas &consulta() { return consulta_; }
    TForm_ConsultaProduto01 *seletor() const { return seletor_; }

private:
    Sessao &sessao_;
    db::ModeloDeLinhas consulta_;
    TForm_ConsultaProduto01 *seletor_;
};

// Quantities on screen, typed and shown in the workstation's notation
// (LerValor), shown without trailing zeros.
QString textoDaQuantidade(double valor);
std::optional<double> lerQuantidade(const QString &texto);
// What a quantity field accepts while typing.
void aceitarQuantidade(QLineEdit &campo);

// The entry window of one basket type's stock movement: the entry bar, the
// basket's code and description on top of the window's own fields, the
// basket search under them. The window always holds the next movement being
// typed ("Novo" stays off).
class JanelaDeLancamentoDeCesta : public QWidget {
    Q_OBJECT

protected:
    // The bar and the first rows of `corpo_`; the window adds its fields
    // and then calls montarBusca().
    JanelaDeLancamentoDeCesta(Sessao &sessao, QWidget *parent);
    void montarBusca();
    void showEvent(QShowEvent *evento) override;

    // The basket searched by the text typed, shown; none (the search
    // keeps the focus) when nothing was chosen.
    std::optional<CestaEscolhida> escolherCesta();
    // Runs `lancar`; false when it was refused (said, the focus on the
    // field named) or failed (said after `naoIncluido`).
    bool lancar(const std::function<void()> &lancar, const QString &naoIncluido);
    // Clears the basket and the search, which takes the focus.
    void recomecar();

    Sessao &sessao_;
    ui::SaidaDeCampo saidaDeCampo_;
    BuscaDeCesta busca_;
    QVBoxLayout *layout_;
    QFormLayout *corpo_;
    QLineEdit *produto_ = nullptr;
    QLineEdit *codigoDaCesta_;
    QLineEdit *descricao_;
    QLineEdit *saldo_ = nullptr;
    QPushButton *novo_, *gravar_, *cancelar_, *sair_;
};

}  // namespace ktrm
