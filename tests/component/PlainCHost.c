/* A host written in plain C, as a hospital program without Qt would be: it links no Qt
 * and makes no application object. It loads the component, asks its class factory for
 * the class by its class id and calls Adjust by name through the toolkit's meta-object
 * call that the component brought into the process. It never hands over a connection,
 * so Adjust must come back with an error (no display, or no connection for the log)
 * and the host lives on.
 *
 *   test_plain_c_host LIBRARY_FILE RUNS
 *
 * Runs the call RUNS times, each in a child process of its own, and prints how many
 * returned, failed to start, or were killed (a signal, e.g. SIGABRT from the toolkit);
 * exits with 0 only when every run returned. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

/* The layouts the component's entry points use. */
typedef struct {
    uint32_t data1;
    uint16_t data2, data3;
    uint8_t data4[8];
} Uuid;

typedef struct {
    const void* data;
    const char* name;
} MetaArgument;

typedef int32_t (*GetClassObject)(const Uuid*, const Uuid*, void**);
typedef int32_t (*CreateInstance)(void* factory, void** object);
typedef int (*InvokeMethod)(void* object, const char* member, int connection, MetaArgument ret,
                            MetaArgument, MetaArgument, MetaArgument, MetaArgument, MetaArgument,
                            MetaArgument, MetaArgument, MetaArgument, MetaArgument, MetaArgument);

static const Uuid InventoryClass = {
    0xe02d8153, 0xffef, 0x4eb8, {0xa3, 0x79, 0x4a, 0x70, 0x8c, 0x6f, 0xa7, 0x90}};
static const Uuid FactoryInterface = {
    0x6b1f0c52, 0x3d7e, 0x4a5b, {0x9c, 0x21, 0x5e, 0x8f, 0x44, 0x0a, 0x7d, 0x13}};

/* One host's life: 0 when Adjust came back, 1 when the component could not be reached. */
static int adjustOnce(const char* library) {
    void* component = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!component) {
        fprintf(stderr, "cannot load %s: %s\n", library, dlerror());
        return 1;
    }
    GetClassObject getClassObject = (GetClassObject)dlsym(component, "DllGetClassObject");
    void* factory = NULL;
    if (!getClassObject || getClassObject(&InventoryClass, &FactoryInterface, &factory) != 0) {
        fprintf(stderr, "no class factory for Countwell.clsInventory\n");
        return 1;
    }
    /* The factory's first virtual function. */
    CreateInstance createInstance = (*(CreateInstance**)factory)[0];
    void* inventory = NULL;
    if (createInstance(factory, &inventory) != 0 || !inventory) {
        fprintf(stderr, "the factory made no object\n");
        return 1;
    }
    InvokeMethod invoke = (InvokeMethod)dlsym(
        component, "_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGener"
                   "icReturnArgument16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_");
    if (!invoke) {
        fprintf(stderr, "the toolkit's call by name is not in the process\n");
        return 1;
    }
    const MetaArgument none = {NULL, NULL};
    const int direct = 1;
    if (!invoke(inventory, "Adjust", direct, none, none, none, none, none, none, none, none, none,
                none, none)) {
        fprintf(stderr, "Adjust could not be called\n");
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s LIBRARY_FILE RUNS\n", argv[0]);
        return 2;
    }
    const int runs = atoi(argv[2]);
    int returned = 0, failed = 0, killed = 0;
    for (int i = 0; i < runs; ++i) {
        fflush(NULL);
        const pid_t child = fork();
        if (child < 0) {
            perror("fork");
            return 2;
        }
        if (child == 0) {
            /* Quiet children: the toolkit's warnings would fill the log 300 times. */
            if (i > 0 && !freopen("/dev/null", "w", stderr)) _exit(1);
            const int result = adjustOnce(argv[1]);
            fflush(NULL);
            _exit(result);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFSIGNALED(status)) {
            ++killed;
            printf("run %d: killed by signal %d (%s)\n", i + 1, WTERMSIG(status),
                   strsignal(WTERMSIG(status)));
        } else if (WEXITSTATUS(status) == 0) {
            ++returned;
        } else {
            ++failed;
            printf("run %d: exit status %d\n", i + 1, WEXITSTATUS(status));
        }
    }
    printf("runs=%d returned=%d failed=%d killed=%d\n", runs, returned, failed, killed);
    return returned == runs ? 0 : 1;
}
