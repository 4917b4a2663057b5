// fsd: the console decryptor.
#include "apps/fsd/fsd.h"

int main(int argc, char** argv) { return formsmith::fsd::run(argc, argv); }
