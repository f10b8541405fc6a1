#include "refitter/CUpdateApplier.h"

#include <QCoreApplication>

// No window, no command line, no event loop: one run of the applier, then the end.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CUpdateApplier::GetInstance().Run();
    return 0;
}
