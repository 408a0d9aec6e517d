/*
 * Builds two small windows from the same version and product texts. The splash is frameless and
 * places itself at the top centre of its screen, while the other expects to sit in an MDI frame
 * and moves that frame. Both do their placing in showEvent, since an MDI frame is put around a
 * widget only after its constructor has ended.
 */
#include "sobre.h"

#include <QFont>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>

namespace ktrm {

namespace {
const QString Versao = QStringLiteral("Versão 3.0");
const QString Fabricante = QStringLiteral("KTRM - Sistema de Controle de Entregas de Cestas");
}  // namespace

TForm_Rb::TForm_Rb(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form_Rb"));
    setWindowTitle(QStringLiteral("KTRM ®"));
    setFixedSize(639, 167);
    auto *layout = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Brovanta"));
    QFont grande = titulo->font();
    grande.setPointSize(grande.pointSize() * 2);
    grande.setBold(true);
    titulo->setFont(grande);
    titulo->setAlignment(Qt::AlignCenter);
    layout->addWidget(titulo);
    layout->addWidget(new QLabel(Versao), 0, Qt::AlignCenter);
    layout->addWidget(new QLabel(QStringLiteral("Aguarde enquanto o sistema é inicializado.")), 0, Qt::AlignCenter);
    layout->addWidget(new QLabel(Fabricante), 0, Qt::AlignCenter);
}

void TForm_Rb::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (const QScreen *tela = screen()) {
        const QRect area = tela->availableGeometry();
        // Centring inside the available area leaves desktop bars uncovered, and area.left() keeps
        // the result right on a second monitor. With left 0 and width 1920, the fixed 639 gives x
        // = 1281 / 2 = 640.
        move(area.left() + (area.width() - width()) / 2, area.top());
    }
}

TForm_Sobre::TForm_Sobre(Sessao &, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form_Sobre"));
    setWindowTitle(QStringLiteral("Sobre"));
    // CustomizeWindowHint drops the default decorations, so only those named here remain and there
    // is no minimise or maximise button.
    setWindowFlags(Qt::Widget | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    auto *topo = new QLabel(QStringLiteral("KTRM - Brovanta"));
    QFont negrito = topo->font();
    negrito.setBold(true);
    topo->setFont(negrito);
    layout->addWidget(topo);
    auto *memo = new QPlainTextEdit;
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    // Fabricante is the longer of the two lines, so its width alone sets the memo's minimum below.
    memo->setPlainText(Fabricante + QStringLiteral("\n") + Versao);
    // The contact lines whole, without wrapping.
    memo->setMinimumWidth(memo->fontMetrics().horizontalAdvance(Fabricante) + 4 * memo->frameWidth()
                          + 2 * int(memo->document()->documentMargin()) + 8);
    layout->addWidget(memo);
    layout->addWidget(new QLabel(Fabricante));
    resize(420, 220);
}

void TForm_Sobre::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Moving the widget itself would only shift it within its frame. Outside an MDI area the cast
    // gives null and the position is left alone.
    if (auto *moldura = qobject_cast<QMdiSubWindow *>(parentWidget()))
        moldura->move(14, 15);
}

}  // namespace ktrm
