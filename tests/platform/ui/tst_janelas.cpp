#include "platform/ui/gerenciador_de_janelas.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>

using namespace ktrm::ui;

class TestJanelas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void frenteRestauraAJanelaMinimizada();
    void novaAbreOutraInstancia();
    void janelaQueSeFechaLevaSuaMoldura();
    void fecharTodasParaNaQueRecusa();
    void semFabricaNadaAbre();

private:
    int quantas(const QString &nome) const
    {
        int n = 0;
        for (QWidget *w : janelas_->abertas())
            n += w->objectName() == nome;
        return n;
    }
    void esvaziarFila()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    std::unique_ptr<QMdiArea> area_;
    GerenciadorDeJanelas *janelas_ = nullptr;
    int criadas_ = 0;
};

// A window that may refuse to close, as one with unsaved changes does.
class JanelaTeimosa : public QLabel {
public:
    bool recusa = false;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (recusa)
            e->ignore();
    }
};

void TestJanelas::init()
{
    area_ = std::make_unique<QMdiArea>();
    area_->resize(800, 600);
    area_->show();
    janelas_ = new GerenciadorDeJanelas(area_.get(), area_.get());
    criadas_ = 0;
    for (const char *nome : {"Form_Veiculo", "Form_RelacaoDeEntrega", "Form_Empresa"})
        janelas_->registrar(QString::fromLatin1(nome), [this] {
            ++criadas_;
            return new JanelaTeimosa;
        });
}

void TestJanelas::cleanup()
{
    area_.reset();
}

void TestJanelas::frenteRestauraAJanelaMinimizada()
{
    QWidget *primeira = janelas_->abrir(QStringLiteral("Form_Veiculo"), ModoDeAbertura::Frente);
    QVERIFY(primeira);
    QCOMPARE(primeira->objectName(), QStringLiteral("Form_Veiculo"));
    janelas_->abrir(QStringLiteral("Form_Empresa"), ModoDeAbertura::Frente);
    auto *moldura = qobject_cast<QMdiSubWindow *>(primeira->parentWidget());
    QVERIFY(moldura);
    moldura->showMinimized();
    QVERIFY(moldura->isMinimized());

    QWidget *segunda = janelas_->abrir(QStringLiteral("Form_Veiculo"), ModoDeAbertura::Frente);
    QCOMPARE(segunda, primeira);
    QCOMPARE(criadas_, 2);
    QVERIFY(!moldura->isMinimized());
    QCOMPARE(area_->activeSubWindow(), moldura);
    QCOMPARE(janelas_->abertas().first(), primeira);
}

void TestJanelas::novaAbreOutraInstancia()
{
    QWidget *a = janelas_->abrir(QStringLiteral("Form_RelacaoDeEntrega"), ModoDeAbertura::Nova);
    QWidget *b = janelas_->abrir(QStringLiteral("Form_RelacaoDeEntrega"), ModoDeAbertura::Nova);
    QVERIFY(a && b && a != b);
    QCOMPARE(quantas(QStringLiteral("Form_RelacaoDeEntrega")), 2);
    QVERIFY(a->isVisible() && b->isVisible());
}

void TestJanelas::janelaQueSeFechaLevaSuaMoldura()
{
    QPointer<QWidget> janela = janelas_->abrir(QStringLiteral("Form_Veiculo"), ModoDeAbertura::Frente);
    QPointer<QWidget> moldura = janela->parentWidget();
    janela->close();   // its own "Sair"
    esvaziarFila();
    QVERIFY(janela.isNull());
    QVERIFY(moldura.isNull());
    QVERIFY(area_->subWindowList().isEmpty());

    // Closing the frame frees the window too, and a new command makes a new one.
    QWidget *outra = janelas_->abrir(QStringLiteral("Form_Veiculo"), ModoDeAbertura::Frente);
    QPointer<QWidget> guarda = outra;
    outra->parentWidget()->close();
    esvaziarFila();
    QVERIFY(guarda.isNull());
    QCOMPARE(criadas_, 2);
}

void TestJanelas::fecharTodasParaNaQueRecusa()
{
    janelas_->abrir(QStringLiteral("Form_Veiculo"), ModoDeAbertura::Frente);
    auto *teimosa = static_cast<JanelaTeimosa *>(janelas_->abrir(QStringLiteral("Form_Empresa"), ModoDeAbertura::Frente));
    teimosa->recusa = true;
    QVERIFY(!janelas_->fecharTodas());
    esvaziarFila();
    QCOMPARE(quantas(QStringLiteral("Form_Empresa")), 1);

    teimosa->recusa = false;
    QVERIFY(janelas_->fecharTodas());
    esvaziarFila();
    QVERIFY(janelas_->abertas().isEmpty());
}

void TestJanelas::semFabricaNadaAbre()
{
    QVERIFY(!janelas_->abrir(QStringLiteral("Form_Ficha"), ModoDeAbertura::Frente));
    QVERIFY(!janelas_->registrada(QStringLiteral("Form_Ficha")));
    QVERIFY(area_->subWindowList().isEmpty());
}

QTEST_MAIN(TestJanelas)
#include "tst_janelas.moc"
