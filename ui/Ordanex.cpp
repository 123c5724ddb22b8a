// Ordanex: start the application, create the main form, run until it closes.
#include "Unit1.h"

#include "application.h"

int main(int argc, char* argv[])
{
    platform::TApplication application(argc, argv);
    {
        TForm1 form;
        Form1 = &form;
        form.show();
        application.exec();
        Form1 = nullptr;
    }
    return 0;
}
