#include "dialogos.h"

#include "mascara.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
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

namespace {

// A question's dialog wide enough for its whole title: the title bar cuts
// what does not fit, and the title says what is asked ("Identificação do
// Servidor"). Room is left for the bar's icon and buttons.
void larguraDoTitulo(QDialog &dialogo, const QString &titulo)
{
    QFont fonte = dialogo.font();
    fonte.setBold(true);
    dialogo.setMinimumWidth(qMax(dialogo.minimumWidth(), QFontMetrics(fonte).horizontalAdvance(titulo) + 160));
}

}  // namespace

std::optional<QString> DialogosQt::pedeTexto(const QString &titulo, const QString &texto, const QString &padrao,
                                             bool mascarado)
{
    QInputDialog dialogo(janelaAtiva());
    dialogo.setWindowTitle(titulo);
    dialogo.setLabelText(texto);
    dialogo.setTextEchoMode(mascarado ? QLineEdit::Password : QLineEdit::Normal);
    dialogo.setTextValue(padrao);
    larguraDoTitulo(dialogo, titulo);
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialogo.textValue();
}

std::optional<QString> DialogosQt::pedeComMascara(const QString &titulo, const QString &texto,
                                                  const QString &mascara)
{
    QDialog dialogo(janelaAtiva());
    dialogo.setWindowTitle(titulo);
    larguraDoTitulo(dialogo, titulo);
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
