/*
 * Shows a report on screen one page at a time, with page buttons, a zoom list, printing and saving
 * as text. PreviewWindow keeps the page index and passes page and zoom on to PageView, which
 * resizes itself to the paper so that the scroll area can follow. Printing is left to the onPrint
 * callback, and saving goes to writeTextFile().
 */
#include "platform/print/preview_window.h"

#include "platform/print/text_file.h"
#include "platform/print/text_painter.h"
#include "platform/ui/dialogos.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QtMath>
#include <QVBoxLayout>

namespace ktrm::print {

namespace {

constexpr int margin = 12;  // grey border around the paper, in pixels

}  // namespace

PageView::PageView(const ReportDocument &document, PrinterModel model, QWidget *parent)
    : QWidget(parent), document_(document), model_(model)
{
    setObjectName(QStringLiteral("PageView"));
}

// Screen pixels per paper inch, used for both the widget's size and the painting so the two agree:
// 96 dpi at zoom 1.5 gives 144.
double PageView::dpi() const
{
    return logicalDpiX() * zoom_;
}

// `index` is zero-based and not checked here: showPage() bounds it first, and sizeHint() and
// paintEvent() use it to read the page list.
void PageView::setPage(int index)
{
    page_ = index;
    updateGeometry();
    // The scroll area is not set to resize its widget, so the view has to take its new size
    // itself.
    resize(sizeHint());
    update();
}

void PageView::setZoom(double zoom)
{
    zoom_ = zoom;
    updateGeometry();
    resize(sizeHint());
    update();
}

QSize PageView::sizeHint() const
{
    if (document_.pages.isEmpty())
        return QSize(2 * margin, 2 * margin);
    const QSizeF inches = pageSizeInches(document_.pages[page_], document_.settings, model_);
    // Rounded up so that a fraction of a pixel is not cut from the paper: 8.5 inches at 96 dpi
    // gives 816 pixels, 840 with both margins.
    return QSize(qCeil(inches.width() * dpi()) + 2 * margin,
                 qCeil(inches.height() * dpi()) + 2 * margin);
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (document_.pages.isEmpty())
        return;
    // Taken back from sizeHint() so the white sheet has exactly the size the widget was given,
    // whatever the page and zoom.
    const QSize paper = sizeHint() - QSize(2 * margin, 2 * margin);
    painter.fillRect(QRect(QPoint(margin, margin), paper), Qt::white);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintTextPage(painter, document_.pages[page_], document_.settings, model_,
                  QPointF(margin, margin), dpi());
}

PreviewWindow::PreviewWindow(const ReportDocument &document, PrinterModel model, QStringList databaseFiles,
                             QWidget *parent)
    : QDialog(parent),
      document_(document),
      databaseFiles_(std::move(databaseFiles)),
      view_(new PageView(document, model)),
      scroll_(new QScrollArea(this)),
      pageLabel_(new QLabel(this)),
      zoom_(new QComboBox(this)),
      first_(new QToolButton(this)),
      previous_(new QToolButton(this)),
      next_(new QToolButton(this)),
      last_(new QToolButton(this))
{
    setWindowTitle(document.settings.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    const struct {
        QToolButton *button;
        const char *name;
        QString text;
    } navigation[] = {
        {first_, "ToolButton_Primeira", QStringLiteral("|<")},
        {previous_, "ToolButton_Anterior", QStringLiteral("<")},
        {next_, "ToolButton_Proxima", QStringLiteral(">")},
        {last_, "ToolButton_Ultima", QStringLiteral(">|")},
    };
    for (const auto &n : navigation) {
        n.button->setObjectName(QString::fromLatin1(n.name));
        n.button->setText(n.text);
    }
    first_->setToolTip(QStringLiteral("Primeira página"));
    previous_->setToolTip(QStringLiteral("Página anterior"));
    next_->setToolTip(QStringLiteral("Próxima página"));
    last_->setToolTip(QStringLiteral("Última página"));
    connect(first_, &QToolButton::clicked, this, [this] { showPage(1); });
    // showPage() counts from 1 and page_ from 0, so page_ itself names the previous page and page_
    // + 2 the next. On page 5 page_ is 4, and the buttons ask for 4 and 6.
    connect(previous_, &QToolButton::clicked, this, [this] { showPage(page_); });
    connect(next_, &QToolButton::clicked, this, [this] { showPage(page_ + 2); });
    connect(last_, &QToolButton::clicked, this, [this] { showPage(int(document_.pages.size())); });

    pageLabel_->setObjectName(QStringLiteral("Label_Pagina"));
    zoom_->setObjectName(QStringLiteral("ComboBox_Zoom"));
    // Each item carries its factor as data (75% holds 0.75), which zoom() reads and setZoom()
    // searches for.
    for (int percent : {50, 75, 100, 125, 150, 200})
        zoom_->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    // Chosen before the signal is connected, so the view is not told of it here.
    zoom_->setCurrentIndex(zoom_->findData(1.0));
    connect(zoom_, &QComboBox::currentIndexChanged, this,
            [this] { view_->setZoom(zoom_->currentData().toDouble()); });

    auto *print = new QPushButton(QStringLiteral("Imprimir"), this);
    print->setObjectName(QStringLiteral("Button_Imprimir"));
    // One print per preview: a second press would send the job again while
    // the caller counts one print. Printing again is the caller's reprint.
    connect(print, &QPushButton::clicked, this, [this, print] {
        // Disabled before the callback runs, since a callback that handles events, as a dialog
        // does, could let a second click through.
        print->setEnabled(false);
        if (onPrint)
            onPrint();
        accept();
    });
    auto *save = new QPushButton(QStringLiteral("Salvar como texto"), this);
    save->setObjectName(QStringLiteral("Button_SalvarTexto"));
    connect(save, &QPushButton::clicked, this, &PreviewWindow::saveAsText);
    auto *close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("Button_Fechar"));
    // Closing accepts the dialog just as printing does, so the dialog's result does not tell the
    // two apart; only onPrint does.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *bar = new QHBoxLayout;
    bar->addWidget(first_);
    bar->addWidget(previous_);
    bar->addWidget(pageLabel_);
    bar->addWidget(next_);
    bar->addWidget(last_);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Zoom"), this));
    bar->addWidget(zoom_);
    bar->addStretch();
    bar->addWidget(print);
    bar->addWidget(save);
    bar->addWidget(close);

    // The view was created without a parent; from here the scroll area owns and deletes it.
    scroll_->setWidget(view_);
    scroll_->setAlignment(Qt::AlignHCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);
    resize(1000, 750);
    // Comes last because it needs the finished controls: it sizes the view for the first page,
    // fills the label and sets which buttons are enabled.
    showPage(1);
}

void PreviewWindow::showPage(int page)
{
    const int count = int(document_.pages.size());
    // Out-of-range requests land on the nearest page: 9 of 3 pages gives index 2. An empty
    // document gives index 0, which PageView does not read because it checks for an empty page
    // list first.
    page_ = qBound(0, page - 1, qMax(0, count - 1));
    view_->setPage(page_);
    refreshControls();
}

double PreviewWindow::zoom() const
{
    return zoom_->currentData().toDouble();
}

void PreviewWindow::setZoom(double zoom)
{
    int index = zoom_->findData(zoom);
    // A factor missing from the list gets an entry of its own at the end, so 0.8 adds "80%" and
    // the box can show it.
    if (index < 0) {
        zoom_->addItem(QStringLiteral("%1%").arg(qRound(zoom * 100)), zoom);
        index = zoom_->count() - 1;
    }
    // The view is not called directly: a changed index fires the signal connected in the
    // constructor, which passes the factor on.
    zoom_->setCurrentIndex(index);
}

QSize PreviewWindow::pageViewSize() const
{
    return view_->size();
}

void PreviewWindow::refreshControls()
{
    const int count = int(document_.pages.size());
    // An empty document reads "Página 0 de 0", and the tests below then disable all four buttons.
    pageLabel_->setText(QStringLiteral("Página %1 de %2").arg(count ? page_ + 1 : 0).arg(count));
    first_->setEnabled(page_ > 0);
    previous_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < count);
    last_->setEnabled(page_ + 1 < count);
}

void PreviewWindow::saveAsText()
{
    // The program's own file dialog, in the workstation's language, as for
    // every other file the operator names.
    const std::optional<QString> path =
        ui::DialogosQt(windowTitle()).salvarArquivo(QStringLiteral("Salvar como texto"), QString(), QStringLiteral("Texto (*.txt)"));
    if (!path || path->isEmpty())
        return;
    const PortResult result = writeTextFile(document_, *path, databaseFiles_);
    // Only a failure is reported, and the preview stays open either way.
    if (!result.ok)
        QMessageBox::warning(this, windowTitle(), result.error);
}

}  // namespace ktrm::print
