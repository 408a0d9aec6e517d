#pragma once
// "Mapa Cartoplam": the street guide's page map, with buttons to the pages
// around it. One map window serves the whole program; every street search
// shows its map in it.

#include "registers/regras_do_cartoplam.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

namespace ktrm {

class Sessao;

class TForm_Mapa : public QWidget {
    Q_OBJECT

public:
    // Shows the map of a street's page (PG) with the street as searched;
    // creates the program's map window when there is none, a top-level
    // window owned by `janela`'s main window, and reuses it otherwise.
    static TForm_Mapa *MostrarMapa(Sessao &sessao, QWidget *janela, const QString &nome, const QString &localidade,
                                   const QString &bairro, const QString &pg);
    // The program's map window, if one is open.
    static TForm_Mapa *aberto();

    // Opens the page (three digits). A page the guide does not have shows
    // no page and no picture; false then.
    bool AbrirPagina(const QString &pagina);
    // Shows the current page's picture; an empty or unreadable one is told
    // and leaves the picture empty.
    void CarregarImagem();

    QString pagina() const { return pagina_ ? pagina_->pagina : QString(); }
    bool temImagem() const;

private:
    TForm_Mapa(Sessao &sessao, QWidget *dono);
    void vizinha(QString PaginaDoMapa::*qual);

    Sessao &sessao_;
    std::optional<PaginaDoMapa> pagina_;
    QLabel *DBText1 = nullptr;
    QLabel *Label_Endereco = nullptr;
    QLabel *Label_Cordenadas = nullptr;
    QLabel *Imagem_Foto = nullptr;
    QScrollArea *rolagem_ = nullptr;
};

}  // namespace ktrm
