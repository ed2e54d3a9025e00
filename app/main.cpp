#include "platform/application.h"
#include "platform/form.h"

int main(int argc, char** argv) {
    platform::Application application(argc, argv);
    return 0;
}
