#include "app/main_procedure.h"
#include "platform/application.h"

int main(int argc, char** argv) {
    platform::Application application(argc, argv, app::kProgramName);
    return app::Main();
}
