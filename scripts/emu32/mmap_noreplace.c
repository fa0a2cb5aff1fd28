/* Preloaded into Wine's 32-bit loader when it runs under qemu-user.
 *
 * qemu 7.2 takes MAP_FIXED_NOREPLACE as a mere hint: a mapping that cannot go where it
 * was asked lands elsewhere instead of failing. Wine reserves the 32-bit address space
 * by probing with that flag, and with hints answered "yes, somewhere else" the probing
 * turns into tens of thousands of mmap/munmap calls and close to a minute of CPU per
 * process. This gives the kernel's answer: a mapping that did not land at the address
 * asked for is taken down again and the call fails with EEXIST.
 *
 * Built freestanding (no 32-bit C library headers are needed); the few libc functions
 * it calls are found in the loader's own libc at run time. */

typedef __SIZE_TYPE__ size_t;

#define SYS_munmap 91
#define SYS_mmap2 192
#define MAP_FIXED_NOREPLACE 0x100000
#define EINVAL 22
#define EEXIST 17
#define PAGE_MASK 4095ull

extern long syscall(long number, ...);
extern int *__errno_location(void);
extern int unsetenv(const char *name);

static void *map(void *addr, size_t len, int prot, int flags, int fd, unsigned long long offset)
{
    if (offset & PAGE_MASK) {
        *__errno_location() = EINVAL;
        return (void *)-1;
    }
    long got = syscall(SYS_mmap2, addr, len, prot, flags, fd, (unsigned long)(offset >> 12));
    if (got == -1) return (void *)-1; /* errno set by syscall() */
    if ((flags & MAP_FIXED_NOREPLACE) && (void *)got != addr) {
        syscall(SYS_munmap, got, len);
        *__errno_location() = EEXIST;
        return (void *)-1;
    }
    return (void *)got;
}

void *mmap(void *addr, size_t len, int prot, int flags, int fd, long offset)
{
    return map(addr, len, prot, flags, fd, (unsigned long long)(unsigned long)offset);
}

void *mmap64(void *addr, size_t len, int prot, int flags, int fd, long long offset)
{
    return map(addr, len, prot, flags, fd, (unsigned long long)offset);
}

/* The 64-bit programs this process starts cannot load a 32-bit library; the script
 * that starts a 32-bit one through the emulator names it again. */
__attribute__((constructor)) static void leave_environment(void)
{
    unsetenv("LD_PRELOAD");
}
