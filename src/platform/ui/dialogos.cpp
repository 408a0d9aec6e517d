#include "dialogos.h"

#include "mascara.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace ktrm::ui {

static QWidget *janelaAtiva()
{
    return QApplication::activeWindow();
}

void DialogosQt::mensagem(const QString &texto)
{
    QMessageBox::information(janelaAtiva(), titulo_, texto);
}

void DialogosQt::aviso(const QString &texto)
{
    QMessageBox::warning(janelaAtiva(), titulo_, texto);
}

void DialogosQt::erro(const QString &texto)
{
    QMessageBox::critical(janelaAtiva(), titulo_, texto);
}

bool DialogosQt::confirma(const QString &texto)
{
    return QMessageBox::question(janelaAtiva(), titulo_, texto, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
           == QMessageBox::Yes;
}

std::optional<QString> DialogosQt::pedeTexto(const QString &titulo, const QString &texto, const QString &padrao,
                                             bool mascarado)
{
    bool ok = false;
    const QString valor = QInputDialog::getText(janelaAtiva(), titulo, texto,
                                                mascarado ? QLineEdit::Password : QLineEdit::Normal, padrao, &ok);
    if (!ok)
        return std::nullopt;
    return valor;
}

std::optional<QString> DialogosQt::pedeComMascara(const QString &titulo, const QString &texto,
                                                  const QString &mascara)
{
    QDialog dialogo(janelaAtiva());
    dialogo.setWindowTitle(titulo);
    auto *layout = new QVBoxLayout(&dialogo);
    layout->addWidget(new QLabel(texto));
    auto *campo = new QLineEdit;
    aplicarMascara(*campo, mascara);
    layout->addWidget(campo);
    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    layout->addWidget(botoes);
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    return textoComMascara(*campo);
}

std::optional<QString> DialogosQt::abrirArquivo(const QString &titulo, const QString &filtro)
{
    const QString nome = QFileDialog::getOpenFileName(janelaAtiva(), titulo, {}, filtro);
    if (nome.isEmpty())
        return std::nullopt;
    return nome;
}

std::optional<QString> DialogosQt::salvarArquivo(const QString &titulo, const QString &nomeSugerido,
                                                 const QString &filtro)
{
    const QString nome = QFileDialog::getSaveFileName(janelaAtiva(), titulo, nomeSugerido, filtro);
    if (nome.isEmpty())
        return std::nullopt;
    return nome;
}

}  // namespace ktrm::ui
