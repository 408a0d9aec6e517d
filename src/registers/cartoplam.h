#pragma once
// "Consulta Endereço (Cartoplam)": the street guide's index searched by
// street name, postal code, page or popular name, and the map of the street
// found.

#include "platform/ui/saida_de_campo.h"
#include "registers/regras_do_cartoplam.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ktrm {

class ListaDeRuas;
class Sessao;

class TForm_Cartoplam : public QWidget {
    Q_OBJECT

public:
    explicit TForm_Cartoplam(Sessao &sessao, QWidget *parent = nullptr);
    // The list of the last search (none before the first).
    db::ModeloPaginado *lista() const;

    // Leaving the search field: searches by the type box's text.
    void Edit_ConsultaExit();

private:
    void ComboBox_TipoChange();
    void SpeedButton_MapaClick();

    Sessao &sessao_;
    ui::SaidaDeCampo saida_;
    ListaDeRuas *ruas_ = nullptr;
    QLineEdit *Edit_Consulta = nullptr;
    QComboBox *ComboBox_Tipo = nullptr;
    QCheckBox *CheckBox_Incremental = nullptr;
    QPushButton *SpeedButton_Mapa = nullptr;
    QPushButton *SpeedButton_Sair = nullptr;
};

}  // namespace ktrm
