// convfxp: turns a dBASE table into a collector file (see tools/collector_file/conversion.h).

#include "tools/collector_file/conversion.h"

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return balanco::collector::runConverter(QStringLiteral("convfxp"), arguments,
                                            balanco::collector::Direction::TableToCollector);
}
