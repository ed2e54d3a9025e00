#include "platform/command_line.h"

#include <QCommandLineParser>
#include <QStringList>

namespace platform {

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args,
                                   const std::vector<CommandLineOption>& options) {
    QCommandLineParser parser;
    // Qt's own "-platform NAME" is one word after one dash, not the letters p, l, a, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    std::vector<QCommandLineOption> declared;
    for (const CommandLineOption& option : options) {
        QStringList names;
        for (const std::string& name : option.names) names << QString::fromStdString(name);
        declared.emplace_back(names);
        if (!option.valueName.empty()) declared.back().setValueName(QString::fromStdString(option.valueName));
        parser.addOption(declared.back());
    }
    QStringList all{QStringLiteral("zantoro")};  // parse() skips the program's name
    for (const std::string& arg : args) all << QString::fromStdString(arg);

    ParsedCommandLine result;
    if (!parser.parse(all)) {
        // In words of our own: Qt's would follow whatever translation the process has loaded.
        if (!parser.unknownOptionNames().isEmpty())
            result.error = "Unknown option '" + parser.unknownOptionNames().front().toStdString() + "'.";
        else if (!args.empty() && !args.back().empty() && args.back().front() == '-' &&
                 args.back().find('=') == std::string::npos)
            result.error = "Missing value after '" + args.back() + "'.";  // a value's option as the last argument
        else                                                              // --flag=value for an option without one
            for (const std::string& arg : args)
                if (arg.size() > 1 && arg.front() == '-' && arg.find('=') != std::string::npos) {
                    result.error = "Unexpected value in '" + arg + "'.";
                    break;
                }
        if (result.error.empty()) result.error = "Cannot read the arguments.";
        return result;
    }
    // optionNames() lists every occurrence, by the name it was given; report each by its option's first name.
    std::vector<int> seen(options.size(), 0);
    for (const QString& name : parser.optionNames()) {
        for (std::size_t i = 0; i < options.size(); ++i) {
            if (!declared[i].names().contains(name)) continue;
            result.given.push_back(options[i].names.front());
            const QStringList values = parser.values(declared[i]);
            const int occurrence = seen[i]++;
            result.values.push_back(occurrence < values.size() ? values[occurrence].toStdString() : std::string());
            break;
        }
    }
    for (const QString& arg : parser.positionalArguments()) result.positional.push_back(arg.toStdString());
    result.ok = true;
    return result;
}

}  // namespace platform
